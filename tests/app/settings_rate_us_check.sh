#!/bin/sh
# Settings and rate-us, scripted on a returning player's save (consent given, the
# intro, the opening scene and the welcome tutorials seen): at main level 28 the episode screen offers
# RateUs, at 27 nothing; the settings' music switch turns the music off in the save
# and the id button puts the client id on the clipboard.
set -e
game="$1"
fixtures="$2"
dir="$3"

# A Saturday afternoon, when of the weekly ladder events only the power-up one
# runs: its intro comes first, and rate-us, which only shows in a walk that showed
# nothing else, in the walk after its close. The daily challenge has shown its intro
# and every type before.
clock=2030-01-05T13:00:00+00:00

# A save at the given main level.
returning_player() {
  rm -rf "$dir"
  "$game" --headless --clock "$clock" --frames 5 --data-dir "$dir" >/dev/null 2>&1
  "$game" save show --data-dir "$dir" |
    sed 's/"gdpr_permission": false/"gdpr_permission": true/; s/"is_intro_seen": false/"is_intro_seen": true/' |
    sed '/"tutorial_breadcrumbs"/,/"\$values"/ s/"\$values": \[\]/"$values": ["1", "2", "3"]/' |
    sed "/\"level_progress\"/,/\"index\"/ s/\"index\": [0-9]*/\"index\": $1/" |
    sed '/"first_type_progress_seen"/,/\]/ s/false/true/; s/"intro_seen": false/"intro_seen": true/' |
    sed -z 's/\("play_cinematic_records": {[^}]*"\$values": \[\)[^]]*\]/\1]/' |
    "$game" save write - --data-dir "$dir"
}
run() {
  "$game" --headless --clock "$clock" --frames "$1" --state --input "$2" --data-dir "$dir" 2>/dev/null
}

returning_player 28
state=$(run 600 "$fixtures/launch_play_event_seen.jsonl")
echo "$state" | grep -q '"screen":"Episode_Main"' || { echo "level 28: not on Episode_Main: $state"; exit 1; }
echo "$state" | grep -q '"popups":\["RateUs"\]' || { echo "level 28: no RateUs: $state"; exit 1; }

returning_player 27
state=$(run 600 "$fixtures/launch_play_event_seen.jsonl")
echo "$state" | grep -q '"screen":"Episode_Main"' || { echo "level 27: not on Episode_Main: $state"; exit 1; }
echo "$state" | grep -q '"popups":\[\]' || { echo "level 27: a popup: $state"; exit 1; }

state=$(run 400 "$fixtures/settings_music_and_id.jsonl")
echo "$state" | grep -q '"input_missed":\[\]' || { echo "settings: a press missed: $state"; exit 1; }
id=$("$game" save show --data-dir "$dir" | grep -o '"client_id": "[^"]*"' | head -1 | sed 's/.*: "//; s/"$//')
[ -n "$id" ] || { echo "no client id in the save"; exit 1; }
echo "$state" | grep -q "\"clipboard\":\"$id\"" || { echo "clipboard is not $id: $state"; exit 1; }
"$game" save show --data-dir "$dir" | grep -q '"is_music_on": false' || { echo "music still on"; exit 1; }
echo ok
