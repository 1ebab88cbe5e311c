#!/bin/sh
# Checks `quenbarrow live run` on the fixture scripts and the ISO --clock:
# $1 the executable, $2 the fixture folder.
set -u
bin=$1
fixtures=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
line() { sed -n "$1p" "$out/run"; }

"$bin" live run "$fixtures/weekly_neon_and_tournament.jsonl" >"$out/run" 2>"$out/err" || fail "run exited $?: $(tail -3 "$out/err")"
[ "$(wc -l <"$out/run")" -eq 13 ] || fail "printed $(wc -l <"$out/run") lines"
# Before the game starts: the clock in the script's zone, no events yet.
line 2 | grep -q '^{"step":"clock","clock":"2024-03-04T11:00:00+01:00","events":\[\],"pending":\[\],"needs_sync":0,"daily":{}}$' ||
  fail "clock line: $(line 2)"
# Monday: the weekly kind-2 event is entered once the level allows it, then seen.
line 4 | grep -q '"events":\[{"kind":2,"event_id":0,"state":"Waiting_Intro_Popup","progression":0,"stage":0,' ||
  fail "entering: $(line 4)"
line 4 | grep -q '"remaining_secs":305999' || fail "the window ends Thursday 23:59:59, not last weekend's kind 1: $(line 4)"
line 5 | grep -q '"state":"Active"' || fail "seen: $(line 5)"
# A win of difficulty 2 with 30 neon chips pours 60 through stages 20 and 50.
line 6 | grep -q '"progression":60,"stage":2,' || fail "pouring: $(line 6)"
line 6 | grep -q '"pending":\[2001,2002\]' || fail "stage rewards: $(line 6)"
line 6 | grep -q '"needs_sync":2' || fail "a win asks for a sync: $(line 6)"
# The tournament: entry claim offered, claimed, then the completed event awaits its list.
line 8 | grep -q '{"kind":7,"event_id":7301,"state":"Waiting_Entry_Reward_Claim"' || fail "kind 7 created: $(line 8)"
line 8 | grep -q '"needs_sync":1' || fail "a sync answer counts: $(line 8)"
line 9 | grep -q '"error"' && fail "claim refused: $(line 9)"
line 11 | grep -q '{"kind":7,"event_id":7301,"state":"Waiting_Final_Leaderboard"' || fail "final list: $(line 11)"
line 12 | grep -q '{"kind":7,"event_id":7301,"state":"Waiting_Completion_Popup"' || fail "after the list: $(line 12)"

# The daily gift: (2, 6, 29) queues the weekly gift of day 7 and the fourth monthly gift;
# package 4 is out of range: nothing queued, no popup; an answer without a flag is refused.
"$bin" live run "$fixtures/daily_gift.jsonl" >"$out/gift" 2>"$out/gift_err" || fail "gift run exited $?"
sed -n 2p "$out/gift" | grep -q '"pending":\[20,13\],"needs_sync":[0-9]*,"daily":{"challenge":{[^}]*},"gift":{"waiting_claim":true,"weekly_package_id":2,"weekly_progress":6,"monthly_progress":29,"processed":false}}' ||
  fail "gift line: $(sed -n 2p "$out/gift")"
sed -n 3p "$out/gift" | grep -q '"processed":true' || fail "processed: $(sed -n 3p "$out/gift")"
sed -n 4p "$out/gift" | grep -q '"pending":\[20,13\].*"weekly_package_id":4,.*"processed":true' ||
  fail "out of range: $(sed -n 4p "$out/gift")"
grep -q "Weekly package id is not in the valid range(0-3) 4" "$out/gift_err" || fail "no range error line"
sed -n 5p "$out/gift" | grep -q '"error":"the gift answer was refused: reward is not a flag"' || fail "refused: $(sed -n 5p "$out/gift")"

# The daily challenge: a rocket day of target 5 at level 30; a win with three rockets
# and one more from the remaining moves, a loss with two; the day reward holds the
# day until it is taken, then the roll moves on.
"$bin" live run "$fixtures/daily_challenge.jsonl" >"$out/daily" 2>"$out/daily_err" || fail "daily run exited $?"
sed -n 3p "$out/daily" | grep -q '"challenge":{"day":0,"cycle":0,"type":"Generate_Rocket","progress":0,"target":5,"completed_days":0,"remaining_day_secs":54000}' ||
  fail "day 0: $(sed -n 3p "$out/daily")"
sed -n 5p "$out/daily" | grep -q '"progress":4,' || fail "the win: $(sed -n 5p "$out/daily")"
sed -n 7p "$out/daily" | grep -q '"pending":\[26\].*"progress":5,"target":5,"completed_days":1' ||
  fail "the loss completes the day: $(sed -n 7p "$out/daily")"
sed -n 9p "$out/daily" | grep -q '"day":0,.*"progress":5' || fail "held: $(sed -n 9p "$out/daily")"
sed -n 11p "$out/daily" | grep -q '"pending":\[\].*"challenge":{"day":1,"cycle":0,"type":"Collect_Chip","progress":0' ||
  fail "rolled: $(sed -n 11p "$out/daily")"

# A bad line stops the run before it starts: file:line: reason, exit 2.
printf '{"clock": 1709542800}\n{"frames": "many"}\n' >"$out/bad.jsonl"
"$bin" live run "$out/bad.jsonl" >"$out/bad" 2>"$out/bad_err"
[ $? -eq 2 ] || fail "bad script exit code"
grep -q "bad.jsonl:2: frames needs a whole number" "$out/bad_err" || fail "bad line: $(cat "$out/bad_err")"
[ -s "$out/bad" ] && fail "a bad script printed steps"
printf '{"pass": true}\n{"config": {"a": 1}}\n' >"$out/late.jsonl"
"$bin" live run "$out/late.jsonl" >/dev/null 2>"$out/late_err"
[ $? -eq 2 ] || fail "late config exit code"
grep -q "late.jsonl:2: config steps come first" "$out/late_err" || fail "late config: $(cat "$out/late_err")"

# The game's --clock takes ISO 8601 with its offset, and refuses a date-time without one.
"$bin" --headless --frames 2 --clock 2024-03-04T10:00:00+02:00 --data-dir "$out/data" >/dev/null 2>&1 ||
  fail "ISO clock exit code"
"$bin" --headless --frames 2 --clock 2024-03-04T10:00:00 --data-dir "$out/data" >/dev/null 2>"$out/clock_err"
[ $? -eq 2 ] || fail "clock without offset accepted"
echo ok
