#!/bin/sh
# Checks `level edit`: $1 the executable, $2 the fixture folder. A file the reader
# refuses stops the run with its error line and exit 2; a scripted session selects a
# chip in the palette by its label, paints a drag, erases with the secondary button
# and switches modes by the panels' buttons, and --state shows the editor.
set -u
bin=$1
levels=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf '{"format_version": 12, "cells": 3}' >"$out/broken.json"
"$bin" level edit "$out/broken.json" --headless --frames 30 --data-dir "$out/data" >/dev/null 2>"$out/broken"
[ $? -eq 2 ] || fail "a refused level did not exit 2"
grep -q "Error: Can not load level" "$out/broken" || fail "no reader's error: $(tail -1 "$out/broken")"

level="$levels/turn_random_9x9.json"
cat >"$out/script.jsonl" <<'LINES'
{"frame": 60, "press": "cid 3"}
{"frame": 70, "drag_cells": [[0, 7], [1, 7], [2, 7]]}
{"frame": 80, "cell": [6, 6], "button": "secondary"}
{"frame": 90, "press": "Erase"}
{"frame": 100, "cell": [7, 7]}
{"frame": 110, "press": "Target 2"}
LINES
"$bin" level edit "$level" --headless --frames 130 --input "$out/script.jsonl" --state --data-dir "$out/data" \
  >"$out/state" 2>"$out/log" || fail "the editor run exited $? ($(tail -1 "$out/log"))"
grep -q '"input_missed":\[\]' "$out/state" || fail "a press found no control: $(grep -o '"input_missed":[^]]*]' "$out/state")"
grep -q '"editor":{"mode":"Target2_Selection","editing":true,"selected_cid":3,' "$out/state" ||
  fail "mode or chip wrong: $(grep -o '"editor":{[^[]*' "$out/state")"
grep -q "\"loaded_level_path\":\"$level\"" "$out/state" || fail "no loaded path"
enabled=$(grep -o '"enabled":\[[^]]*\]' "$out/state" | sed 's/"enabled":\[//; s/\]//' | tr ',' '\n')
flag() { echo "$enabled" | sed -n "$(($1 + 1))p"; }
[ "$(flag 77)" = true ] && [ "$(flag 79)" = true ] || fail "the drag did not paint its cells"
[ "$(flag $((6 + 11 * 6)))" = false ] || fail "the secondary button did not erase (6, 6)"
[ "$(flag $((7 + 11 * 7)))" = false ] || fail "Erase mode did not erase (7, 7)"
[ "$(flag $((8 + 11 * 7)))" = true ] || fail "(8, 7) changed"
sed 's/.*"level":{//' "$out/state" | grep -o '"cells":\[[0-9,-]*' | head -1 | sed 's/"cells":\[//' |
  cut -d, -f78-80 >"$out/row7"
[ "$(cat "$out/row7")" = "3,3,3" ] || fail "the drag did not place chip 3: $(cat "$out/row7")"
echo ok
