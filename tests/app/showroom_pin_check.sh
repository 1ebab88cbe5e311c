#!/bin/sh
# The showroom's room editing scripted on a returning player's save with three room
# categories unlocked (and one table category): their pins show, and a tap on the
# sofas' pin opens the shop on that category over the zoomed room.
set -e
game="$1"
fixtures="$2"
dir="$3"

rm -rf "$dir"
"$game" --headless --frames 5 --data-dir "$dir" >/dev/null 2>&1
"$game" save show --data-dir "$dir" |
  sed 's/"gdpr_permission": false/"gdpr_permission": true/; s/"is_intro_seen": false/"is_intro_seen": true/' |
  sed '/"tutorial_breadcrumbs"/,/"\$values"/ s/"\$values": \[\]/"$values": ["1", "2", "3"]/' |
  sed '/"unlocked_categories"/,/"\$values"/ s/"\$values": \[\]/"$values": [1, 2, 3, 7]/' |
  sed '/"unlocked_subcategories"/,/"\$values"/ s/"\$values": \[\]/"$values": [1, 2, 3, 4, 5, 6]/' |
  sed -z 's/\("play_cinematic_records": {[^}]*"\$values": \[\)[^]]*\]/\1]/' |
  "$game" save write - --data-dir "$dir"

run() {
  "$game" --headless --showroom --frames "$1" --state --input "$2" --data-dir "$dir" 2>/dev/null
}

state=$(run 860 "$fixtures/launch_play.jsonl")
echo "$state" | grep -q '"screen":"Showroom_Room_Edit"' || { echo "not editing the room: $state"; exit 1; }
echo "$state" | grep -q '"pins":{"1":\[230.0,392.0\],"2":\[330.0,237.0\],"3":\[475.0,502.0\]}' ||
  { echo "the room's pins are not shown where expected: $state"; exit 1; }

state=$(run 1000 "$fixtures/showroom_pin.jsonl")
echo "$state" | grep -q '"popups":\["Showroom_Shop"\]' || { echo "the pin opened no shop: $state"; exit 1; }
echo "$state" | grep -q '"section":1,"category":1,' || { echo "not the sofas' shop: $state"; exit 1; }
echo "$state" | grep -q '"shop":"shop"' || { echo "the shop tab is not shown: $state"; exit 1; }
echo ok
