#!/bin/sh
# A returning player ten days away (consent given, intro, opening scene and welcome tutorials seen):
# the comeback priority item presents the 7-day pack after Play; stopped early the
# run shows its presentation, run on with taps the wallet has grown by the pack.
set -e
game="$1"
script="$2"
dir="$3"
prepare() {
  rm -rf "$dir"
  "$game" --headless --frames 5 --data-dir "$dir" >/dev/null 2>&1
  away=$(( $(date +%s) - 10 * 86400 ))
  "$game" save show --data-dir "$dir" |
    sed 's/"gdpr_permission": false/"gdpr_permission": true/; s/"is_intro_seen": false/"is_intro_seen": true/' |
    sed '/"session": {/,/}/ s/"start_time": [0-9]*/"start_time": '"$away"'/' |
    sed '/"tutorial_breadcrumbs"/,/"\$values"/ s/"\$values": \[\]/"$values": ["1", "2", "3"]/' |
    sed -z 's/\("play_cinematic_records": {[^}]*"\$values": \[\)[^]]*\]/\1]/' |
    "$game" save write - --data-dir "$dir"
}
prepare
awk -F'[:,]' '$2 + 0 < 500' "$script" > "$dir.early.jsonl"
state=$("$game" --headless --frames 500 --state --input "$dir.early.jsonl" --data-dir "$dir" 2>/dev/null)
echo "$state" | grep -q '"presentation":{"name":"Comeback_Reward_2"' || { echo "no presentation: $state"; exit 1; }
prepare
state=$("$game" --headless --frames 900 --state --input "$script" --data-dir "$dir" 2>/dev/null)
echo "$state" | grep -q '"presentation":null' || { echo "still presenting: $state"; exit 1; }
echo "$state" | grep -q '"wallet":{"coin":1000,' || { echo "coins not grown by 500: $state"; exit 1; }
echo "$state" | grep -q '"prebooster1":2,"prebooster2":2,' || { echo "boosters not granted: $state"; exit 1; }
echo "$state" | grep -q '"pending":\[\]' || { echo "record left pending: $state"; exit 1; }
echo ok
