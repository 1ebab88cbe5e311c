#!/bin/sh
# The episode main screen scripted on a returning player's save in the middle of
# episode 1 (four tasks done, the floor with its second option): the screen shows
# the meta buttons, the settings button opens Settings, the design section switches
# the screen and the room section switches it back.
set -e
game="$1"
fixtures="$2"
dir="$3"

rm -rf "$dir"
"$game" --headless --frames 5 --data-dir "$dir" >/dev/null 2>&1
done_tasks='"option_id": 1 }, { "$type": "Tovu.Data+EpisodeData+TaskCompletionData, qb_core", "task_id": 20, "option_id": 1 }, { "$type": "Tovu.Data+EpisodeData+TaskCompletionData, qb_core", "task_id": 21, "option_id": 1 }, { "$type": "Tovu.Data+EpisodeData+TaskCompletionData, qb_core", "task_id": 22, "option_id": 2'
"$game" save show --data-dir "$dir" |
  sed 's/"gdpr_permission": false/"gdpr_permission": true/; s/"is_intro_seen": false/"is_intro_seen": true/' |
  sed '/"tutorial_breadcrumbs"/,/"\$values"/ s/"\$values": \[\]/"$values": ["1", "2", "3"]/' |
  sed "/\"task_ids_completed\"/,/\"option_id\"/ s/\"option_id\": 1\$/$done_tasks/" |
  sed -z 's/\("play_cinematic_records": {[^}]*"\$values": \[\)[^]]*\]/\1]/' |
  "$game" save write - --data-dir "$dir"
"$game" save show --data-dir "$dir" | grep -q '"task_id": 22' || { echo "the save holds no mid-episode progress"; exit 1; }

run() {
  "$game" --headless --frames "$1" --state --input "$2" --data-dir "$dir" 2>/dev/null
}

state=$(run 420 "$fixtures/launch_play.jsonl")
echo "$state" | grep -q '"screen":"Episode_Main"' || { echo "not on Episode_Main: $state"; exit 1; }
for b in Button_Play Button_EpisodeTasks Button_Settings_Main Switch_Main_Sections Panel_Coins Panel_Life Exit; do
  echo "$state" | grep -q "\"$b\":\[" || { echo "$b not shown: $state"; exit 1; }
done
echo "$state" | grep -q '"Button_Showroom":\[' && { echo "the showroom button shows: $state"; exit 1; }

state=$(run 420 "$fixtures/meta_settings.jsonl")
echo "$state" | grep -q '"input_missed":\[\]' || { echo "settings: a press missed: $state"; exit 1; }
echo "$state" | grep -q '"popups":\["Settings"\]' || { echo "no Settings: $state"; exit 1; }

state=$(run 420 "$fixtures/meta_sections.jsonl")
echo "$state" | grep -q '"input_missed":\[\]' || { echo "design: a press missed: $state"; exit 1; }
echo "$state" | grep -q '"screen":"Episode_Design"' || { echo "design: not on Episode_Design: $state"; exit 1; }

state=$(run 600 "$fixtures/meta_sections_back.jsonl")
echo "$state" | grep -q '"input_missed":\[\]' || { echo "room: a press missed: $state"; exit 1; }
echo "$state" | grep -q '"screen":"Episode_Main"' || { echo "room: not back on Episode_Main: $state"; exit 1; }
echo ok
