#!/bin/sh
# Checks the puzzle screen entered with --level: $1 the executable, $2 the fixture
# folder. The same file, seed and taps give the same board through "cell" lines as
# through `level run --tap`; a cell line without a board and a bad level file stop
# the run with exit 2 and a reason.
set -u
bin=$1
levels=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

level="$levels/turn_random_9x9.json"
# A returning player on level 21: the first level's tutorial does not start.
"$bin" --headless --frames 10 --data-dir "$out/data" >/dev/null 2>&1 || fail "the first run exited $?"
"$bin" save show --data-dir "$out/data" 2>/dev/null |
  awk '/"level_progress"/ { f = 1 } f == 1 && /"index": 1,/ { sub(/"index": 1,/, "\"index\": 21,"); f = 2 } { print }' \
  >"$out/save.json"
"$bin" save write "$out/save.json" --data-dir "$out/data" >/dev/null 2>&1 || fail "save write exited $?"
printf '{"frame": 300, "cell": [2, 3]}\n{"frame": 600, "cell": [4, 4]}\n' >"$out/cells.jsonl"
"$bin" --headless --frames 900 --seed 7 --level "$level" --input "$out/cells.jsonl" --state \
  --data-dir "$out/data" >"$out/state" 2>"$out/log" || fail "the level run exited $? ($(tail -1 "$out/log"))"
grep -q '"level":{"index":' "$out/state" || fail "no level in the state"
grep -q '"state":"Waiting_User_Tap","moves_left":18,' "$out/state" || fail "two taps did not spend two moves"
grep -q '"result":"Not_Complete"' "$out/state" || fail "no result"
grep -q '"input_locked":false,"input":{"all":0,"Puzzle":0,"Hud":0,' "$out/state" ||
  fail "input left off after the banner and the start sequence"
grep -o '"cells":\[[^]]*\]' "$out/state" >"$out/screen_cells"
"$bin" level run "$level" --seed 7 --tap 2,3 --tap 4,4 --json >"$out/run" 2>/dev/null || fail "level run exited $?"
tail -1 "$out/run" | grep -o '"cells":\[[^]]*\]' >"$out/run_cells"
[ -s "$out/run_cells" ] || fail "level run printed no cells"
cmp -s "$out/screen_cells" "$out/run_cells" || fail "the screen's cells differ from level run's"

# A cell line while the launch screen shows: no board.
printf '{"frame": 5, "cell": [1, 1]}\n' >"$out/early.jsonl"
"$bin" --headless --frames 30 --input "$out/early.jsonl" --data-dir "$out/data2" >/dev/null 2>"$out/early"
[ $? -eq 2 ] || fail "a cell line without a board did not exit 2"
grep -q "early.jsonl:1: no board on screen" "$out/early" || fail "no reason for the missing board: $(tail -1 "$out/early")"

# A level file the reader refuses, and one that is not there.
printf '{"format_version": 12, "cells": 3}' >"$out/broken.json"
"$bin" --headless --frames 30 --level "$out/broken.json" --data-dir "$out/data3" >/dev/null 2>"$out/broken"
[ $? -eq 2 ] || fail "a broken level did not exit 2"
grep -q "broken.json: Error: Can not load level" "$out/broken" || fail "no reader's error: $(tail -1 "$out/broken")"
"$bin" --headless --frames 30 --level "$out/none.json" --data-dir "$out/data3" >/dev/null 2>"$out/none"
[ $? -eq 2 ] || fail "a missing level file did not exit 2"
echo ok
