#!/bin/sh
# The level loop from a fresh save, pressed through the screens, on a one-level
# package made with `level pack` and shipped with --resources: the episode screen's
# Play, the level-enter popup's Play, one tap on the board. The winning level gives
# the reward and the life back; the losing one (one move) goes out of moves, through
# the failed popup back to the episode screen with one life spent and the loss
# recorded; Retry there spends another life and starts the level again; Quit in the
# settings drawer and Give Up lead the same way back. $1 the executable, $2 the data
# folder, $3 the fixture folder.
set -u
bin=$1
data=$2
levels=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
clock=2030-01-05T13:00:00+00:00
fail() { echo "FAIL: $*"; exit 1; }
first() { grep -m1 "\"$1\": " | sed 's/.*: \([-0-9a-z]*\),*$/\1/'; }

# Resources: the shipped data with one level package of level 21 ($1: its moves, $2:
# the red pieces to blast; the board has a group of four), the daily challenge later.
resources() {
  dir="$out/res_$1"
  mkdir -p "$dir/_GameData" "$out/src_$1"
  for e in "$data"/*; do [ "$(basename "$e")" = _GameData ] || ln -s "$(readlink -f "$e")" "$dir/"; done
  for e in "$data"/_GameData/*; do
    case "$(basename "$e")" in Levels | config.json) ;; *) ln -s "$(readlink -f "$e")" "$dir/_GameData/" ;; esac
  done
  # The daily challenge starts past this player's level: its popups stay out of the loop.
  sed 's/"ftux_level": 12,/"ftux_level": 500,/' "$data/_GameData/config.json" >"$dir/_GameData/config.json"
  sed -e "s/\"max_moves\": 12/\"max_moves\": $1, \"curve_group\": 0, \"curve_variant\": 0, \"variant\": 1, \"version\": 1/" \
    -e "s/\"amount\": 4/\"amount\": $2/" \
    "$levels/win_in_one_5x5.json" >"$out/src_$1/level_21_0_0_1_1.json"
  "$bin" level pack "$out/src_$1" "$dir/_GameData/Levels" >/dev/null || fail "level pack exited $?"
}
# A fresh save of a player on level 21 with full lives, past the first level's and the
# first task's tutorials and the opening scene. The clock is fixed, so the week's ladder
# event (whose intro shows first on the episode screen) is always the same one.
fresh() {
  "$bin" --headless --clock "$clock" --frames 10 --data-dir "$out/$1" >/dev/null 2>&1 || fail "the first run exited $?"
  "$bin" save show --data-dir "$out/$1" 2>/dev/null |
    awk '/"level_progress"/ { f = 1 } f == 1 && /"index": 1,/ { sub(/"index": 1,/, "\"index\": 21,"); f = 2 }
         /"tutorial_breadcrumbs"/ { t = 1 } t == 1 && /"\$values": \[\]/ { sub(/\[\]/, "[\"1\", \"2\"]"); t = 2 } { print }' \
      | sed -z 's/\("play_cinematic_records": {[^}]*"\$values": \[\)[^]]*\]/\1]/' >"$out/$1.json"
  "$bin" save write "$out/$1.json" --data-dir "$out/$1" >/dev/null 2>&1 || fail "save write exited $?"
}
lives() { "$bin" save show --data-dir "$out/$1" 2>/dev/null | sed -n '/^  "virtual_items"/,/^  }/p' | grep -m1 '"Life": ' | tr -dc 0-9; }

resources 12 4
resources 1 10
fresh win
fresh loss
fresh retry
fresh quit
max=$(lives win)

# Play on the launch screen, the level's Play, Play on the enter popup, the
# tap, "Tap to Continue" on the reward.
cat >"$out/win.jsonl" <<'LINES'
{"frame": 200, "press": "OK"}
{"frame": 500, "press": "Play"}
{"frame": 1300, "press": "on_popup_event1_close_clicked"}
{"frame": 1650, "press": "on_screen_meta_level_clicked"}
{"frame": 1850, "press": "on_popup_level_enter_play_clicked"}
{"frame": 2550, "cell": [0, 0]}
{"frame": 3750, "tap": [270, 780]}
LINES
"$bin" --headless --clock "$clock" --frames 4650 --seed 5 --resources "$out/res_12" --input "$out/win.jsonl" --state \
  --data-dir "$out/win" >"$out/win_state" 2>"$out/win_log" || fail "the win run exited $? ($(tail -1 "$out/win_log"))"
grep -q '"input_missed":\[\]' "$out/win_state" || fail "win: a press missed: $(grep -o '"input_missed":[^]]*]' "$out/win_state")"
grep -q '"screen":"Episode_Main"' "$out/win_state" || fail "win: ends on $(grep -o '"screen":"[^"]*"' "$out/win_state")"
grep -q '"popups":\[\]' "$out/win_state" || fail "win: popups left: $(grep -o '"popups":[^]]*]' "$out/win_state")"
"$bin" save show --data-dir "$out/win" >"$out/win_after.json" 2>/dev/null
[ "$(grep -A6 '"level_progress"' "$out/win_after.json" | first index)" = 22 ] || fail "win: the progress did not advance"
[ "$(lives win)" = "$max" ] || fail "win: lives $(lives win), not back at $max"
waiting=$(sed -n '/^  "rewards"/,/^  }/p' "$out/win_after.json" | grep -c '"reward_id"')
[ "$waiting" -eq 0 ] || fail "win: $waiting rewards still wait"

# The one move spent, out of moves: Close, then Close on the failed popup.
cat >"$out/loss.jsonl" <<'LINES'
{"frame": 200, "press": "OK"}
{"frame": 500, "press": "Play"}
{"frame": 1300, "press": "on_popup_event1_close_clicked"}
{"frame": 1650, "press": "on_screen_meta_level_clicked"}
{"frame": 1850, "press": "on_popup_level_enter_play_clicked"}
{"frame": 2550, "cell": [0, 0]}
{"frame": 2850, "press": "on_popup_level_out_of_moves_close_clicked"}
{"frame": 3050, "press": "on_popup_level_failed_close_clicked"}
LINES
"$bin" --headless --verbose --clock "$clock" --frames 3750 --seed 5 --resources "$out/res_1" --input "$out/loss.jsonl" --state \
  --data-dir "$out/loss" >"$out/loss_state" 2>"$out/loss_log" || fail "the loss run exited $? ($(tail -1 "$out/loss_log"))"
grep -q '"input_missed":\[\]' "$out/loss_state" || fail "loss: a press missed: $(grep -o '"input_missed":[^]]*]' "$out/loss_state")"
grep -q '"screen":"Episode_Main"' "$out/loss_state" || fail "loss: ends on $(grep -o '"screen":"[^"]*"' "$out/loss_state")"
grep -q '"popups":\[\]' "$out/loss_state" || fail "loss: popups left: $(grep -o '"popups":[^]]*]' "$out/loss_state")"
grep -q '"input_locked":false,"input":{"all":0,"Puzzle":1,"Hud":0,"Popup_Canvas":[01],"Episode_Canvas":0,' "$out/loss_state" ||
  fail "loss: input left off: $(grep -o '"input":{[^}]*}' "$out/loss_state")"
"$bin" save show --data-dir "$out/loss" >"$out/loss_after.json" 2>/dev/null
[ "$(grep -A6 '"level_progress"' "$out/loss_after.json" | first index)" = 21 ] || fail "loss: the progress moved"
[ "$(lives loss)" = $((max - 1)) ] || fail "loss: lives $(lives loss), not $((max - 1))"
[ "$(first last_level_completed <"$out/loss_after.json")" = true ] || fail "loss: last_level_completed is not true"
[ "$(grep -c 'level completed: fail' "$out/loss_log")" -eq 1 ] || fail "loss: not recorded once"

# Retry on the failed popup: another life, and the level starts again on the puzzle screen.
head -7 "$out/loss.jsonl" >"$out/retry.jsonl"
echo '{"frame": 3050, "press": "on_popup_level_failed_retry_clicked"}' >>"$out/retry.jsonl"
"$bin" --headless --clock "$clock" --frames 3950 --seed 5 --resources "$out/res_1" --input "$out/retry.jsonl" --state \
  --data-dir "$out/retry" >"$out/retry_state" 2>"$out/retry_log" || fail "the retry run exited $?"
grep -q '"input_missed":\[\]' "$out/retry_state" || fail "retry: a press missed"
grep -q '"screen":"Puzzle","popups":\[\]' "$out/retry_state" || fail "retry: not playing: $(grep -o '"screen":"[^"]*","popups":[^]]*]' "$out/retry_state")"
grep -q '"level":{"index":21,"state":"Waiting_User_Tap","moves_left":1,' "$out/retry_state" || fail "retry: the level did not restart"
grep -q '"input":{"all":0,"Puzzle":0,"Hud":0,' "$out/retry_state" || fail "retry: input left off"
[ "$(lives retry)" = $((max - 2)) ] || fail "retry: lives $(lives retry), not $((max - 2))"

# Quit from the settings drawer, Give Up, and Close on the failed popup: the life stays spent.
head -5 "$out/win.jsonl" >"$out/quit.jsonl"
cat >>"$out/quit.jsonl" <<'LINES'
{"frame": 2550, "press": "Cog"}
{"frame": 2650, "press": "Quit"}
{"frame": 2750, "press": "on_popup_level_quit_quit_clicked"}
{"frame": 2950, "press": "on_popup_level_failed_close_clicked"}
LINES
"$bin" --headless --clock "$clock" --frames 3750 --seed 5 --resources "$out/res_12" --input "$out/quit.jsonl" --state \
  --data-dir "$out/quit" >"$out/quit_state" 2>"$out/quit_log" || fail "the quit run exited $?"
grep -q '"input_missed":\[\]' "$out/quit_state" || fail "quit: a press missed: $(grep -o '"input_missed":[^]]*]' "$out/quit_state")"
grep -q '"screen":"Episode_Main","popups":\[\]' "$out/quit_state" || fail "quit: ends on $(grep -o '"screen":"[^"]*"' "$out/quit_state")"
[ "$(lives quit)" = $((max - 1)) ] || fail "quit: lives $(lives quit), not $((max - 1))"
"$bin" save show --data-dir "$out/quit" >"$out/quit_after.json" 2>/dev/null
[ "$(grep -A6 '"level_progress"' "$out/quit_after.json" | first index)" = 21 ] || fail "quit: the progress moved"
echo ok
