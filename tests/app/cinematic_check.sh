#!/bin/sh
# The opening scene end to end on a fresh data folder: after consent and Play it plays
# on the screen Cinematic in front of the room; continue taps step through its lines;
# it ends in the seen list with every line shown, and the game is back on Episode_Main.
set -e
game="$1"
script="$2"
dir="$3"
rm -rf "$dir"
awk -F'[:,]' '$2 + 0 < 1380' "$script" > "$dir.early.jsonl"
state=$("$game" --headless --frames 1380 --state --input "$dir.early.jsonl" --data-dir "$dir" 2>/dev/null)
echo "$state" | grep -q '"screen":"Cinematic"' || { echo "not on the cinematic screen: $state"; exit 1; }
echo "$state" | grep -q '"cinematic":{"running":true,"episode":1,"id":1,' || { echo "no scene running: $state"; exit 1; }
echo "$state" | grep -q '"speaker":"Tobin","typed":false' || { echo "not typing the guest's line: $state"; exit 1; }
rm -rf "$dir"
state=$("$game" --headless --frames 2200 --state --input "$script" --data-dir "$dir" 2>/dev/null)
echo "$state" | grep -q '"screen":"Episode_Main"' || { echo "not back on Episode_Main: $state"; exit 1; }
echo "$state" | grep -q '"queued_cinematics":\[\],"selection":null,"seen_cinematics":\[\[1,1\]\]' ||
  { echo "scene not seen: $state"; exit 1; }
echo "$state" | grep -q '"cinematic":{"running":false,"episode":1,"id":1,"group":9,"lines":6,' ||
  { echo "not every line: $state"; exit 1; }
echo "$state" | grep -q '"skipped":false' || { echo "reported skipped: $state"; exit 1; }
echo "$state" | grep -q '"input_missed":\[\]' || { echo "a press missed: $state"; exit 1; }
echo ok
