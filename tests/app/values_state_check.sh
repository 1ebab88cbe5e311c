#!/bin/sh
# The bound values in the run's state: a returning player's save (consent given and
# the welcome tutorials seen, so nothing holds the HUD back) with the coins changed:
# the main episode screen's HUD shows five lives, full lives and those coins.
set -e
game="$1"
dir="$2"
rm -rf "$dir"
"$game" --headless --frames 5 --data-dir "$dir" >/dev/null 2>&1
"$game" save show --data-dir "$dir" |
  sed 's/"Coin": [0-9]*/"Coin": 1234/; s/"gdpr_permission": false/"gdpr_permission": true/' |
  sed '/"tutorial_breadcrumbs"/,/"\$values"/ s/"\$values": \[\]/"$values": ["1", "2", "3"]/' |
  sed -z 's/\("play_cinematic_records": {[^}]*"\$values": \[\)[^]]*\]/\1]/' |
  "$game" save write - --data-dir "$dir"
state=$("$game" --headless --frames 300 --state --sample screens --data-dir "$dir" 2>/dev/null)
echo "$state" | grep -q '"values":{"Life":"5","Life_Timer":"Full","Coin":"1234"' || { echo "values: $state"; exit 1; }
echo ok
