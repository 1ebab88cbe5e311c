#!/bin/sh
# A scripted --level win from a fresh data folder: one tap on the level's board wins
# it, the end sequence and the reward sequence run, and the run ends on the main
# episode screen with the level won; the save holds the progress, the success record
# and the reward. $1 the executable, $2 the fixture folder.
set -u
bin=$1
levels=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The value of the first "key": N line of a save text.
first() { grep -m1 "\"$1\": " | sed 's/.*: \([-0-9a-z]*\),*$/\1/'; }

"$bin" --headless --frames 10 --data-dir "$out/data" >/dev/null 2>&1 || fail "the first run exited $?"
# The opening scene counts as seen, so the win comes back to the episode screen itself.
"$bin" save show --data-dir "$out/data" 2>/dev/null | sed -z 's/\("play_cinematic_records": {[^}]*"\$values": \[\)[^]]*\]/\1]/' |
  "$bin" save write - --data-dir "$out/data" >/dev/null 2>&1 || fail "save write exited $?"
"$bin" save show --data-dir "$out/data" >"$out/before.json" 2>/dev/null || fail "save show exited $?"
coins_before=$(grep -m1 '^    "Coin": ' "$out/before.json" | tr -dc 0-9)
# The cell tap, then a tap on the reward sequence's "Tap to Continue".
printf '{"frame": 300, "cell": [0, 0]}\n{"frame": 1500, "tap": [270, 780]}\n' >"$out/win.jsonl"
"$bin" --headless --frames 2100 --seed 3 --level "$levels/win_in_one_5x5.json" --input "$out/win.jsonl" --state \
  --data-dir "$out/data" >"$out/state" 2>"$out/log" || fail "the level run exited $? ($(tail -1 "$out/log"))"
grep -q '"screen":"Episode_Main"' "$out/state" || fail "not back on the episode screen: $(grep -o '"screen":"[^"]*"' "$out/state")"
grep -q '"result":"Success"' "$out/state" || fail "no win: $(grep -o '"level":{[^[]*' "$out/state")"
# The episode screen's own areas are on (the puzzle's is off while it shows).
grep -q '"input_locked":false,"input":{"all":0,"Puzzle":1,"Hud":0,"Popup_Canvas":[01],"Episode_Canvas":0,' "$out/state" ||
  fail "input left off: $(grep -o '"input":{[^}]*}' "$out/state")"

"$bin" save show --data-dir "$out/data" >"$out/after.json" 2>/dev/null || fail "save show exited $?"
[ "$(grep -A6 '"level_progress"' "$out/after.json" | first index)" = 2 ] || fail "the level progress did not advance"
[ "$(first last_level_completed <"$out/after.json")" = true ] || fail "last_level_completed is not true"
records=$(sed -n '/"level_success_records"/,/^  }/p' "$out/after.json" | grep -c '"index": ')
[ "$records" -eq 1 ] || fail "$records success records"
# The reward was shown and granted: nothing waits, and the coins grew by the pack's 20 at least.
waiting=$(sed -n '/^  "rewards"/,/^  }/p' "$out/after.json" | grep -c '"reward_id"')
[ "$waiting" -eq 0 ] || fail "$waiting rewards still wait"
coins_after=$(grep -m1 '^    "Coin": ' "$out/after.json" | tr -dc 0-9)
[ "$coins_after" -ge $((coins_before + 20)) ] || fail "coins $coins_before -> $coins_after"
echo ok
