#!/bin/sh
# The attribution client waits for consent: a scripted session of 4,000 frames
# without it never starts the client. With consent given, the client starts once a
# minute since launch has passed (3,700 frames at 1/60 s).
set -e
game="$1"
dir="$2"
script="$3"
rm -rf "$dir"
mkdir -p "$dir"
"$game" --headless --verbose --frames 4000 --state --input "$script" --data-dir "$dir" >"$dir/out.txt" 2>"$dir/log.txt"
if grep -q "\[mmp\] Started" "$dir/out.txt" "$dir/log.txt"; then echo "started without consent"; exit 1; fi
tail -n 1 "$dir/out.txt" | grep -q '"mmp":{"started":false' || { echo "state shows a started client"; exit 1; }
grep -q "main_analytics_on_application_pause: True" "$dir/out.txt" "$dir/log.txt" || { echo "no pause report"; exit 1; }
"$game" save show --data-dir "$dir" | sed 's/"gdpr_permission": false/"gdpr_permission": true/' >"$dir/consented.json"
"$game" save write "$dir/consented.json" --data-dir "$dir"
"$game" --headless --verbose --frames 3700 --state --data-dir "$dir" >"$dir/out2.txt" 2>"$dir/log2.txt"
grep -q "\[mmp\] Started, seconds from launch: " "$dir/out2.txt" "$dir/log2.txt" || { echo "not started with consent"; exit 1; }
tail -n 1 "$dir/out2.txt" | grep -q '"mmp":{"started":true' || { echo "state shows no started client"; exit 1; }
echo ok
