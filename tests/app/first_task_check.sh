#!/bin/sh
# A new player's first task, scripted on a fresh data folder: consent, Play and the
# intro skipped land on the main episode screen with the coins tutorial running and
# its coins granted once; a second run plays the tutorial again without granting
# twice, and with the HUD shown its next step opens the tasks popup from the HUD's
# tasks button.
set -e
game="$1"
fixtures="$2"
dir="$3"

run() {
  "$game" --headless --frames "$1" --state --input "$2" --data-dir "$dir" 2>/dev/null
}
tutorial() {
  echo "$1" | grep -o '"tutorial":{[^}]*}'
}
coins() {
  "$game" save show --data-dir "$dir" | grep -o '"Coin": [0-9]*' | head -1 | grep -o '[0-9]*$'
}

rm -rf "$dir"
state=$(run 900 "$fixtures/first_task_tutorial.jsonl")
[ "$(tutorial "$state")" = '"tutorial":{"running":"First_Task","step":"Welcome_Coins","queued":null}' ] ||
  { echo "first run: $(tutorial "$state"): $state"; exit 1; }
echo "$state" | grep -q '"screen":"Episode_Main"' || { echo "first run: not on Episode_Main: $state"; exit 1; }
echo "$state" | grep -q '"input_missed":\[\]' || { echo "first run: a press missed: $state"; exit 1; }
save=$("$game" save show --data-dir "$dir")
echo "$save" | grep -q '"First_Task_Welcome_Coins_Currency_Coin"' || { echo "no coins mark: $save"; exit 1; }
[ "$(coins)" = 750 ] || { echo "first run: coins $(coins), not 750"; exit 1; }

state=$(run 900 "$fixtures/first_task_tasks.jsonl")
[ "$(tutorial "$state")" = '"tutorial":{"running":"First_Task","step":"Wait_Task_Done","queued":null}' ] ||
  { echo "second run: $(tutorial "$state"): $state"; exit 1; }
echo "$state" | grep -q '"popups":\["Meta_Episode_Tasks"\]' || { echo "second run: no tasks popup: $state"; exit 1; }
echo "$state" | grep -q '"input_missed":\[\]' || { echo "second run: a press missed: $state"; exit 1; }
[ "$(coins)" = 750 ] || { echo "second run: coins $(coins), not 750"; exit 1; }
echo ok
