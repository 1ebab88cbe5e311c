#!/bin/sh
# A fresh data folder and no server: consent, the privacy page, then the account
# deletion fails with its notice and leaves input unlocked.
set -e
game="$1"
script="$2"
dir="$3"
rm -rf "$dir"
state=$("$game" --headless --frames 420 --state --input "$script" --data-dir "$dir" 2>/dev/null)
echo "$state" | grep -q '"input_locked":false' || { echo "input locked: $state"; exit 1; }
echo "$state" | grep -q '"input_missed":\[\]' || { echo "a press missed: $state"; exit 1; }
echo "$state" | grep -q '"generic":{"sub_id":"AccountDeletionFail","type":"None"' || { echo "no failure notice: $state"; exit 1; }
echo "$state" | grep -Eq '"urls_opened":\["file://[^"]*/privacy\.html"\]' || { echo "privacy page not opened: $state"; exit 1; }
"$game" save show --data-dir "$dir" | grep -q '"gdpr_permission": true' || { echo "consent not saved"; exit 1; }
echo ok
