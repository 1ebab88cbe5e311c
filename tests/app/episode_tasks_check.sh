#!/bin/sh
# The episode tasks popup scripted from a fresh data folder: the first run lands on
# the main episode screen; the second opens the tasks popup and buys the first task
# (its selection confirms at once), after which the popup opens again by itself and
# its bar fills; the third opens it once more by the tasks button. The purchase is
# recorded and paid exactly once. With a fourth argument, screenshots of the popup
# during the bar fill and of the episode list are written there.
set -e
game="$1"
fixtures="$2"
dir="$3"
shots="$4"

run() {
  "$game" --headless --frames "$1" --state --input "$2" --data-dir "$dir" 2>/dev/null
}
coins() {
  "$game" save show --data-dir "$dir" | grep -o '"Coin": [0-9]*' | head -1 | grep -o '[0-9]*$'
}
field() {
  echo "$1" | grep -o "\"$2\":\[[][0-9,]*\]" | head -1
}

rm -rf "$dir"
state=$(run 900 "$fixtures/first_task_tutorial.jsonl")
echo "$state" | grep -q '"screen":"Episode_Main"' || { echo "first run: not on Episode_Main: $state"; exit 1; }
[ "$(coins)" = 750 ] || { echo "first run: coins $(coins), not 750"; exit 1; }
[ "$(field "$state" tasks_done)" = '"tasks_done":[[0,1]]' ] || { echo "first run: $(field "$state" tasks_done)"; exit 1; }

if [ -n "$shots" ]; then
  rm -rf "$dir.fill" && cp -r "$dir" "$dir.fill"
  "$game" --headless --frames 600 --screenshot "$shots/tasks_popup_fill.png" \
    --input "$fixtures/episode_tasks_buy.jsonl" --data-dir "$dir.fill" >/dev/null 2>&1
  rm -rf "$dir.fill"
fi

state=$(run 700 "$fixtures/episode_tasks_buy.jsonl")
echo "$state" | grep -q '"input_missed":\[\]' || { echo "buy: a press missed: $state"; exit 1; }
[ "$(field "$state" tasks_done)" = '"tasks_done":[[0,1],[20,1]]' ] || { echo "buy: $(field "$state" tasks_done)"; exit 1; }
[ "$(coins)" = 500 ] || { echo "buy: coins $(coins), not 500"; exit 1; }
echo "$state" | grep -q '"popups":\["Meta_Episode_Tasks"\]' || { echo "buy: the popup did not open again: $state"; exit 1; }
echo "$state" | grep -q '"tasks_popup":{"cards":\[{"id":21,"cost":300,"completed":false' ||
  { echo "buy: the completed card is still shown: $state"; exit 1; }
echo "$state" | grep -q '"bar":0.0724' || { echo "buy: the bar did not fill to 250/3450: $state"; exit 1; }
echo "$state" | grep -q '"sequence":"done"' || { echo "buy: the opening has not ended: $state"; exit 1; }

state=$(run 400 "$fixtures/episode_tasks_reopen.jsonl")
echo "$state" | grep -q '"input_missed":\[\]' || { echo "reopen: a press missed: $state"; exit 1; }
echo "$state" | grep -q '"popups":\["Meta_Episode_Tasks"\]' || { echo "reopen: no tasks popup: $state"; exit 1; }
[ "$(field "$state" tasks_done)" = '"tasks_done":[[0,1],[20,1]]' ] || { echo "reopen: $(field "$state" tasks_done)"; exit 1; }
[ "$(coins)" = 500 ] || { echo "reopen: coins $(coins), not 500"; exit 1; }
echo "$state" | grep -q '"bar":0.0724' || { echo "reopen: the bar moved: $state"; exit 1; }
echo "$state" | grep -q '"badge":1' || { echo "reopen: the badge is not 1 (task 21 for 300): $state"; exit 1; }

if [ -n "$shots" ]; then
  "$game" --headless --frames 300 --screenshot "$shots/episode_list.png" \
    --input "$fixtures/episode_list_open.jsonl" --data-dir "$dir" >/dev/null 2>&1
fi
echo ok
