#!/bin/sh
# The design room's choice scripted on a mid-episode save whose three-option floor
# (task 22) is done with option 1: the design toggle, the floor's edit pin, option 2.
# The room previews option 2 while the saved list keeps option 1; the back key puts
# the room back; the same choice with OK saves option 2. A fourth argument names a
# screenshot of the choice (the panel over the zoomed room).
set -e
game="$1"
dir="$2"
shot="$3"

rm -rf "$dir"
"$game" --headless --frames 5 --data-dir "$dir" >/dev/null 2>&1
done_tasks='"option_id": 1 }, { "$type": "Tovu.Data+EpisodeData+TaskCompletionData, qb_core", "task_id": 20, "option_id": 1 }, { "$type": "Tovu.Data+EpisodeData+TaskCompletionData, qb_core", "task_id": 21, "option_id": 1 }, { "$type": "Tovu.Data+EpisodeData+TaskCompletionData, qb_core", "task_id": 22, "option_id": 1'
"$game" save show --data-dir "$dir" |
  sed 's/"gdpr_permission": false/"gdpr_permission": true/; s/"is_intro_seen": false/"is_intro_seen": true/' |
  sed '/"tutorial_breadcrumbs"/,/"\$values"/ s/"\$values": \[\]/"$values": ["1", "2", "3"]/' |
  sed "/\"task_ids_completed\"/,/\"option_id\"/ s/\"option_id\": 1\$/$done_tasks/" |
  sed -z 's/\("play_cinematic_records": {[^}]*"\$values": \[\)[^]]*\]/\1]/' |
  "$game" save write - --data-dir "$dir"
"$game" save show --data-dir "$dir" | grep -q '"task_id": 22' || { echo "the save holds no done floor"; exit 1; }

script="$dir/script.jsonl"
run() {
  printf '%s\n' "$@" > "$script"
  "$game" --headless --frames "$frames" --state --input "$script" --data-dir "$dir" 2>/dev/null
}
field() { echo "$1" | sed -n "s/.*\"$2\":\(\[[0-9]*,[0-9]*\]\).*/\1/p" | head -1; }

frames=520
state=$(run '{"frame": 20, "press": "Play"}' '{"frame": 300, "press": "on_screen_meta_design_clicked"}')
echo "$state" | grep -q '"screen":"Episode_Design"' || { echo "not on Episode_Design: $state"; exit 1; }
echo "$state" | grep -q '"sections":\["Main","Design"' || { echo "design section closed: $state"; exit 1; }
pin=$(field "$state" 22)
[ -n "$pin" ] || { echo "no pin of task 22: $state"; exit 1; }
echo "$state" | grep -q '"design_room":\[[^]]*"22-1"' || { echo "the room does not show option 1: $state"; exit 1; }

choose="{\"frame\": 420, \"tap\": $pin}"
frames=700
state=$(run '{"frame": 20, "press": "Play"}' '{"frame": 300, "press": "on_screen_meta_design_clicked"}' "$choose" \
  '{"frame": 560, "press": "Option_2"}')
echo "$state" | grep -q '"input_missed":\[\]' || { echo "choice: a press missed: $state"; exit 1; }
echo "$state" | grep -q '"screen":"Episode_Design_Select"' || { echo "no selection screen: $state"; exit 1; }
echo "$state" | grep -q '"selection":{"task":22,"editing":true,"index":1' || { echo "option 2 not chosen: $state"; exit 1; }
echo "$state" | grep -q '"design_room":\[[^]]*"22-2"' || { echo "no preview of option 2: $state"; exit 1; }
echo "$state" | grep -q '\[22,1\]' || { echo "the saved option changed: $state"; exit 1; }
if [ -n "$shot" ]; then
  printf '%s\n' '{"frame": 20, "press": "Play"}' '{"frame": 300, "press": "on_screen_meta_design_clicked"}' "$choose" \
    '{"frame": 560, "press": "Option_2"}' > "$script"
  "$game" --headless --frames 700 --input "$script" --data-dir "$dir" --screenshot "$shot" >/dev/null 2>&1
fi

frames=900
state=$(run '{"frame": 20, "press": "Play"}' '{"frame": 300, "press": "on_screen_meta_design_clicked"}' "$choose" \
  '{"frame": 560, "press": "Option_2"}' '{"frame": 660, "key": "back"}')
echo "$state" | grep -q '"screen":"Episode_Design"' || { echo "back: not in the room: $state"; exit 1; }
echo "$state" | grep -q '"selection":null' || { echo "back: the panel stays: $state"; exit 1; }
echo "$state" | grep -q '"design_room":\[[^]]*"22-1"' || { echo "back: option 1 not restored: $state"; exit 1; }
echo "$state" | grep -q '\[22,1\]' || { echo "back: the saved option changed: $state"; exit 1; }

state=$(run '{"frame": 20, "press": "Play"}' '{"frame": 300, "press": "on_screen_meta_design_clicked"}' "$choose" \
  '{"frame": 560, "press": "Option_2"}' '{"frame": 660, "press": "on_screen_episode_common_decoration_selection_ok_clicked"}')
echo "$state" | grep -q '"screen":"Episode_Design"' || { echo "ok: not back in the room: $state"; exit 1; }
echo "$state" | grep -q '\[22,2\]' || { echo "ok: option 2 not saved: $state"; exit 1; }
echo "$state" | grep -q '"design_room":\[[^]]*"22-2"' || { echo "ok: the room does not show option 2: $state"; exit 1; }
"$game" save show --data-dir "$dir" | grep -A1 '"task_id": 22' | grep -q '"option_id": 2' || { echo "ok: option 2 not on disk"; exit 1; }
echo ok
