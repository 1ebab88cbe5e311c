#!/bin/sh
# The episodes end to end: a fresh data folder, consent, Play, the opening scene
# skipped, and the main episode screen shows episode 1 with its first two tasks open
# and the scene seen; then `validate` refuses a copy
# of the data whose task offers more texts than options, with one line naming file and path.
set -e
game="$1"
script="$2"
dir="$3"
rm -rf "$dir"
mkdir -p "$dir"
state=$("$game" --headless --frames 1500 --state --input "$script" --data-dir "$dir/save" 2>/dev/null)
echo "$state" | grep -q '"screen":"Episode_Main"' || { echo "not on the main episode screen: $(echo "$state" | grep -o "\"screen\":\"[A-Za-z_]*\"")"; exit 1; }
echo "$state" | grep -q '"episode":{"current":1,"max":1,"loaded":1,"tasks_done":\[\[0,1\]\],"open_tasks":\[20,21\],"spent":0,"total":3450,"progress":0.0,"queued_cinematics":\[\],"selection":null,"seen_cinematics":\[\[1,1\]\],"buttons":{' ||
  { echo "episode state: $(echo "$state" | grep -o "\"episode\":{[^}]*}")"; exit 1; }
data=$(dirname "$(readlink -f "$game")")/data
cp -r "$(readlink -f "$data")" "$dir/data"
sed -i 's/"Wicker"/"Wicker", "Rattan"/' "$dir/data/_GameData/Episodes/episodes.json"
status=0
out=$("$game" validate --resources "$dir/data" 2>/dev/null) || status=$?
[ "$status" -eq 2 ] || { echo "validate exit $status: $out"; exit 1; }
[ "$(echo "$out" | wc -l)" -eq 1 ] || { echo "not one line: $out"; exit 1; }
echo "$out" | grep -q "episodes.json: \[0\].tasks\[6\].option_texts: 3 texts for 2 options" || { echo "line: $out"; exit 1; }
echo ok
