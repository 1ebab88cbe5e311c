#!/bin/sh
# save show | save write changes nothing; a text that is not a save is refused and writes nothing.
set -e
game="$1"
dir="$2"
rm -rf "$dir"
"$game" --headless --frames 5 --data-dir "$dir" >/dev/null 2>&1
"$game" save show --data-dir "$dir" >"$dir/before.json"
"$game" save show --data-dir "$dir" | "$game" save write - --data-dir "$dir"
"$game" save show --data-dir "$dir" >"$dir/after.json"
cmp -s "$dir/before.json" "$dir/after.json" || { echo "changed by the round trip"; exit 1; }
echo '{"currencies": 5}' >"$dir/bad.json"
if "$game" save write "$dir/bad.json" --data-dir "$dir" 2>"$dir/err.txt"; then echo "bad save accepted"; exit 1; fi
grep -q "bad.json: not a save" "$dir/err.txt" || { echo "no reason given"; exit 1; }
"$game" save show --data-dir "$dir" >"$dir/after-bad.json"
cmp -s "$dir/before.json" "$dir/after-bad.json" || { echo "a refused text changed the save"; exit 1; }
echo ok
