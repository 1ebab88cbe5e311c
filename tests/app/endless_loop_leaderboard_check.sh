#!/bin/sh
# A returning player (consent given, intro, opening scene and welcome tutorials
# seen) holds an endless-loop participation waiting for its entry popup, and the
# cache holds a fresh list of that event with the player at rank 7: after Play the
# endless-loop leaderboard opens with the player's row pinned to the bottom.
set -e
game="$1"
fixtures="$2"
dir="$3"
clock=2030-01-05T13:00:00+00:00
event_id=918273
rm -rf "$dir"
mkdir -p "$dir/tmp/quenbarrow/Leaderboards"
# The leaderboard cache lives in the temporary folder: one of the run's own.
TMPDIR="$dir/tmp"
export TMPDIR
"$game" --headless --clock "$clock" --frames 5 --data-dir "$dir" >/dev/null 2>&1
me=$("$game" save show --data-dir "$dir" | grep -o '"client_id": "[^"]*"' | head -1 | sed 's/.*: "//; s/"$//')
[ -n "$me" ] || { echo "no client id in the save"; exit 1; }
epd='{ "$type": "Tovu.Data+EventParticipationData, qb_core", "event_id": 0, "backend": { "$type": "Tovu.Data+EventParticipationData+Backend, qb_core", "event_id": '$event_id', "end_date_ut": 1894453200, "rank": 7, "score": 120 }, "event_type_id": 4, "state": 8 }'
"$game" save show --data-dir "$dir" |
  sed 's/"gdpr_permission": false/"gdpr_permission": true/; s/"is_intro_seen": false/"is_intro_seen": true/' |
  sed '/"tutorial_breadcrumbs"/,/"\$values"/ s/"\$values": \[\]/"$values": ["1", "2", "3"]/' |
  sed '/"event_participations"/,/"\$values"/ s/"\$values": \[\]/"$values": ['"$epd"']/' |
  sed -z 's/\("play_cinematic_records": {[^}]*"\$values": \[\)[^]]*\]/\1]/' |
  "$game" save write - --data-dir "$dir"
"$game" save show --data-dir "$dir" | grep -q "\"event_id\": $event_id" || { echo "the save holds no participation"; exit 1; }
rows=""
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
  id="peer$i"; name="Peer $i"
  if [ "$i" = 7 ]; then id="$me"; name="Me"; fi
  row='{"id": "'$id'", "name": "'$name'", "team_id": null, "team_name": null, "team_logo": null, "rank": '$i', "score": '$((1000 - i))', "member_count": 0, "level_index": 0, "endless_loop_level_index": 0}'
  rows="$rows${rows:+, }$row"
done
printf '{"last_fetch_time": %s, "participants": [%s]}\n' "$(date -u -d "$clock" +%s)" "$rows" \
  > "$dir/tmp/quenbarrow/Leaderboards/$event_id.json"
state=$("$game" --headless --clock "$clock" --frames 600 --state --input "$fixtures/launch_play_only.jsonl" \
  --data-dir "$dir" 2>/dev/null)
echo "$state" | grep -q '"input_missed":\[\]' || { echo "a press missed: $state"; exit 1; }
echo "$state" | grep -q '"leaderboard":{"popup":"Event4_Endless_Loop_Leaderboard","list":"'$event_id'","rows":12,"pinned":true,"own_row_alpha":0' ||
  { echo "no pinned endless-loop leaderboard: $state"; exit 1; }
echo ok
