#!/bin/sh
# From a fresh save: consent, Play, the episode screen's level button opens the
# level-enter popup (its three slots locked on level 1); its Play spends a life and
# enters the puzzle screen on the same level. Input is back on at the end.
set -e
game="$1"
fixtures="$2"
dir="$3"
rm -rf "$dir"
mkdir -p "$dir"
state=$("$game" --headless --frames 1700 --state --seed 5 --input "$fixtures/level_enter_open.jsonl" --data-dir "$dir/open" 2>/dev/null)
echo "$state" | grep -q '"level_popup":{"slots":\["Disabled","Disabled","Disabled"\]}' ||
  { echo "no level-enter popup: $(echo "$state" | grep -o '"level_popup":[^}]*}*')"; exit 1; }
state=$("$game" --headless --frames 2600 --state --seed 5 --input "$fixtures/level_enter_play.jsonl" --data-dir "$dir/play" 2>/dev/null)
echo "$state" | grep -q '"screen":"Puzzle"' || { echo "not on the puzzle screen: $(echo "$state" | grep -o '"screen":"[A-Za-z_]*"')"; exit 1; }
echo "$state" | grep -q '"level":{"index":1,' || { echo "level: $(echo "$state" | grep -o '"level":{"index":[0-9]*')"; exit 1; }
echo "$state" | grep -q '"pre_level_boosts":\[\]' || { echo "pre-boosters: $(echo "$state" | grep -o '"pre_level_boosts":[^]]*]')"; exit 1; }
echo "$state" | grep -q '"level_popup":null' || { echo "a level popup is still prepared"; exit 1; }
echo ok
