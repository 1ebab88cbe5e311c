#!/bin/sh
# The launch screen, scripted on a fresh data folder: consent, Play, a tap on the
# intro and its skip button open the main episode screen with the launch stages in
# order and the intro marked seen; a second run needs Play only; an earlier game's
# save shows the migration popup first.
set -e
game="$1"
fixtures="$2"
dir="$3"

# The launch stages of the run's state from 400 on, comma-separated.
stages() {
  echo "$1" | grep -o '"launch":{[^}]*}' | grep -o '"stages":\[[0-9,]*\]' | sed 's/.*\[//; s/\]//' |
    tr ',' '\n' | awk '$1 >= 400' | paste -sd, -
}
run() {
  "$game" --headless --frames "$1" --state --input "$2" --data-dir "$dir" 2>/dev/null
}
expect() {
  [ "$(stages "$state")" = "$1" ] || { echo "$2: stages $(stages "$state"), not $1: $state"; exit 1; }
  echo "$state" | grep -q '"screen":"Episode_Main"' || { echo "$2: not on Episode_Main: $state"; exit 1; }
  echo "$state" | grep -q '"input_missed":\[\]' || { echo "$2: a press missed: $state"; exit 1; }
}

rm -rf "$dir"
state=$(run 900 "$fixtures/launch_first_start.jsonl")
expect 400,1100,500,600,1200,1500,1600,1700,1800,1900 "first start"
echo "$state" | grep -q '"intro":"done"' || { echo "intro not done: $state"; exit 1; }
"$game" save show --data-dir "$dir" | grep -q '"is_intro_seen": true' || { echo "intro not saved"; exit 1; }

state=$(run 600 "$fixtures/launch_play.jsonl")
expect 400,1100,1200,1500,1600,1900 "second start"
echo "$state" | grep -q '"layout":"Google"' || { echo "second start: not the Google layout: $state"; exit 1; }

# An earlier game's save, as its plain text where the save goes.
rm -rf "$dir"
mkdir -p "$dir"
cat >"$dir/data.json.encrypted" <<'SAVE'
{"account": {"user_id": 31337, "fb_user_id": null, "idfa": null, "idfv": null, "adid": null,
             "gps_adid": null, "push_token": null},
 "analytics": {"currencies": {"Coin": {"amount_p": 0}}},
 "settings": {"gdpr_permission": true},
 "level_progress": {"$values": [{"index": 57}]}}
SAVE
state=$(run 900 "$fixtures/launch_migration.jsonl")
case "$(stages "$state")" in
  400,1100,900,1000,1200,*) ;;
  *) echo "migration: stages $(stages "$state"): $state"; exit 1 ;;
esac
echo "$state" | grep -q '"input_missed":\[\]' || { echo "migration: a press missed: $state"; exit 1; }
echo ok
