#!/bin/sh
# Checks `quenbarrow level run` on the fixture levels: $1 the executable, $2 the fixture folder.
set -u
bin=$1
levels=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The first settle: one JSON line with every field, in order.
"$bin" level run "$levels/turn_random_9x9.json" --json >"$out/settle" || fail "settle exited $?"
[ "$(wc -l <"$out/settle")" -eq 1 ] || fail "settle printed $(wc -l <"$out/settle") lines"
grep -q '^{"step":0,"tap":null,"state":"Waiting_User_Tap","moves_left":20,"targets":\[{"cid":2,"remaining":10},{"cid":6,"remaining":8}\],"cells":\[' "$out/settle" ||
  fail "settle line: $(cut -c1-200 "$out/settle")"
grep -q '"overlays":\[0,0,0,' "$out/settle" || fail "no overlays"
grep -q '"frames":[0-9]*,"recording":"[A-Za-z0-9+/=]*","stats":{' "$out/settle" || fail "no frames, recording and stats"
grep -q '"num_grid":81,' "$out/settle" || fail "stats: $(grep -o '"stats":{.*' "$out/settle" | cut -c1-200)"
grep -q '"lives":\[1,1,' "$out/settle" || fail "no lives"
grep -q '"overlay_lives":\[0,0,' "$out/settle" || fail "no overlay lives"
grep -q '"extra":{},"overlay_extra":{}' "$out/settle" || fail "plain chips show extra state"

# The element fixtures settle and play; a macaron shows its colour by cell index.
"$bin" level run "$levels/elements_blockers_9x9.json" --tap 4,0 --json >"$out/blockers" || fail "blockers exited $?"
grep -q '"extra":{"12":{"color":"Pink"},"67":{"color":"Red"}}' "$out/blockers" || fail "macaron colours"
"$bin" level run "$levels/elements_overlays_9x9.json" --tap 0,5 --tap 4,5 --json >"$out/overlays" || fail "overlays exited $?"
[ "$(wc -l <"$out/overlays")" -eq 3 ] || fail "overlays printed $(wc -l <"$out/overlays") lines"
tail -1 "$out/overlays" | grep -q '{"cid":54,"remaining":2}' || fail "the cage was not counted"

# Machines, jars and releasers settle; a candy machine shows its height and direction at its anchor.
"$bin" level run "$levels/elements_machines_9x9.json" --json >"$out/machines" || fail "machines exited $?"
grep -q '"extra":{"0":{"height":3,"direction":0},"8":{"height":3,"direction":1},' "$out/machines" || fail "candy machines: $(grep -o '"extra":{[^}]*}' "$out/machines")"
"$bin" level run "$levels/elements_releasers_9x9.json" --json >"$out/releasers" || fail "releasers exited $?"
grep -q '{"cid":21,"remaining":2}' "$out/releasers" || fail "the bubbles were not counted"
# Throwers settle beside holes and blockers; the popcorn holder shows its footprint.
"$bin" level run "$levels/elements_throwers_9x9.json" --json >"$out/throwers" || fail "throwers exited $?"
grep -q ',62,-1,' "$out/throwers" || fail "no popcorn holder footprint"
"$bin" level run "$levels/elements_throwers_crowded_7x6.json" --json >"$out/crowded" || fail "crowded throwers exited $?"
"$bin" level run "$levels/elements_oysters_9x9.json" --json >"$out/oysters" || fail "oysters exited $?"
# Launchers beside holes, portals and pending collectibles; their ids and lives show.
"$bin" level run "$levels/elements_launchers_9x9.json" --tap 0,0 --tap 8,0 --json >"$out/launchers" || fail "launchers exited $?"
grep -q '"cells":\[[0-9,-]*,22,' "$out/launchers" || fail "no windmill"
grep -q ',52,' "$out/launchers" || fail "no dynamite box"
"$bin" level run "$levels/elements_launchers_bare_5x3.json" --tap 0,0 --tap 2,0 --json >"$out/bare" || fail "bare launchers exited $?"
# The chocolate target is the number of chocolates placed, whatever the file says.
"$bin" level run "$levels/elements_chocolate_9x9.json" --json >"$out/chocolate" || fail "chocolate exited $?"
grep -q '{"cid":49,"remaining":6}' "$out/chocolate" || fail "the chocolate target does not follow the board"
# Toasters, bunnies, ladybugs and lava lamps settle and play; a lamp shows its colour and step.
"$bin" level run "$levels/elements_toasters_9x9.json" --tap 8,8 --json >"$out/toasters" || fail "toasters exited $?"
grep -q '{"cid":82,"remaining":4}' "$out/toasters" || fail "no toaster target"
"$bin" level run "$levels/elements_ladybugs_9x9.json" --tap 8,8 --json >"$out/ladybugs" || fail "ladybugs exited $?"
"$bin" level run "$levels/elements_lava_lamps_9x9.json" --json >"$out/lamps" || fail "lava lamps exited $?"
grep -q '"12":{"color":"Blue","step":0}' "$out/lamps" || fail "lamp colour: $(grep -o '"extra":{[^}]*}' "$out/lamps")"
grep -q '"18":{"color":"No_Color","step":0}' "$out/lamps" || fail "an empty lamp step"
"$bin" level run "$levels/elements_lava_lamps_9x9.json" --tap 8,8 --booster 1@0,8 --json >"$out/lamps2" || fail "lava lamps exited $?"
sed -n 2p "$out/lamps2" | grep -q '"12":{"color":"Red","step":1}' || fail "the lamp did not step after a move"
sed -n 3p "$out/lamps2" | grep -q '"12":{"color":"Red","step":1}' || fail "the lamp stepped after a booster"
"$bin" level run "$levels/elements_end_of_turn_mixed_9x9.json" --tap 8,8 --json >"$out/mixed" || fail "mixed exited $?"
grep -q '{"cid":49,"remaining":4}' "$out/mixed" || fail "the chocolate target does not follow the board"
"$bin" level run "$levels/elements_end_of_turn_caged_7x7.json" --tap 6,6 --json >"$out/caged" || fail "caged exited $?"
sed -n 2p "$out/caged" | grep -q '"12":{"color":"Blue","step":0}' || fail "a caged lamp stepped"

# Every element kind on one board; the colour-fed collectors show their counts.
"$bin" level run "$levels/elements_all_kinds_11x11.json" --tap 5,0 --tap 9,7 --tap 2,10 --json >"$out/all" || fail "all kinds exited $?"
head -1 "$out/all" | grep -q '"61":{"amount":6,"amount_future":6,"color":"Green"}' || fail "canvas state: $(grep -o '"extra":{[^]]*' "$out/all" | head -1)"
head -1 "$out/all" | grep -q '"92":{"amount":5,"amount_future":5,"color":"Pink","direction":2}' || fail "soda bottle state"
head -1 "$out/all" | grep -q '"overlay_extra":{"83":{"group":1,"amount":4,"amount_future":4,"color":"Red"},"84":{"group":1}' || fail "disco floor state"
tail -1 "$out/all" | grep -q '"state":"Waiting_User_Tap"' || fail "the all-kinds board did not settle"
# Corner-tiled groups and jars show their state: a lamp's group and light, an ivy's group and doom, a jar's pieces.
"$bin" level run "$levels/elements_wall_lamps_9x9.json" --tap 4,0 --json >"$out/lamps" || fail "wall lamps exited $?"
head -1 "$out/lamps" | grep -q '"extra":{"8":{"group":2,"lit":false},"12":{"group":1,"lit":false},' || fail "wall lamp state: $(grep -o '"extra":{[^}]*}' "$out/lamps" | head -1)"
tail -1 "$out/lamps" | grep -q '"8":{"group":2,"lit":true}' || fail "the rocket lit no lamp"
"$bin" level run "$levels/elements_ivy_9x9.json" --tap 6,0 --json >"$out/ivy" || fail "ivy exited $?"
grep -q '{"group":1,"doomed":false}' "$out/ivy" || fail "ivy state"
"$bin" level run "$levels/elements_candy_jars_9x9.json" --tap 4,5 --json >"$out/jars" || fail "candy jars exited $?"
head -1 "$out/jars" | grep -q '"extra":{"0":{"pieces":\["Red","Green","Red","Purple"\]}' || fail "candy jar pieces: $(grep -o '"extra":{[^]]*]' "$out/jars" | head -1)"
grep -q '"pieces":\[[^]]*null' "$out/jars" || fail "no broken piece after the rocket"
# Eight rockets through both chargers: both lose their last battery in the eighth turn and blast.
"$bin" level run "$levels/elements_disco_chargers_11x11.json" --tap 7,8 --tap 3,8 --tap 7,8 --tap 3,8 --tap 7,8 --tap 3,8 \
  --tap 7,8 --tap 3,8 --json >"$out/chargers" || fail "disco chargers exited $?"
sed -n 8p "$out/chargers" | grep -q '{"cid":89,"remaining":2}' || fail "chargers before the last turn"
tail -1 "$out/chargers" | grep -q '"state":"Waiting_User_Tap","moves_left":12,"targets":\[{"cid":89,"remaining":0}\]' ||
  fail "chargers: $(tail -1 "$out/chargers" | cut -c1-120)"
tail -1 "$out/chargers" | grep -q '"extra":{}' || fail "a charger stayed"
"$bin" level run "$levels/elements_ivy_broken_5x5.json" >/dev/null 2>"$out/ivy_err"
[ $? -eq 2 ] || fail "an unconnected ivy group loaded"
grep -q "^Error: Can not load level .*the ivy group 1 is not one connected area" "$out/ivy_err" || fail "ivy: $(cat "$out/ivy_err")"
# Two taps: three settled boards, the same each time.
"$bin" level run "$levels/turn_random_9x9.json" --seed 7 --tap 2,3 --tap 4,4 --json >"$out/a" || fail "taps exited $?"
"$bin" level run "$levels/turn_random_9x9.json" --seed 7 --tap 2,3 --tap 4,4 --json >"$out/b" || fail "taps exited $?"
[ "$(wc -l <"$out/a")" -eq 3 ] || fail "taps printed $(wc -l <"$out/a") lines"
# The play's wall-clock start is the one field allowed to differ.
untimed() { sed 's/"time_[a-z_]*_ut":[0-9]*//g' "$1"; }
[ "$(untimed "$out/a")" = "$(untimed "$out/b")" ] || fail "two runs differ"
sed -n 2p "$out/a" | grep -q '^{"step":1,"tap":\[2,3\],"state":"Waiting_User_Tap","moves_left":19,' || fail "first tap line"
sed -n 3p "$out/a" | grep -q '^{"step":2,"tap":\[4,4\],' || fail "second tap line"

# Another seed, another board.
"$bin" level run "$levels/turn_random_9x9.json" --seed 8 --json >"$out/c" || fail "seed 8 exited $?"
[ "$(untimed "$out/settle")" = "$(untimed "$out/c")" ] && fail "seed 8 gives the board of seed 1"

# A broken level: exit 2, the reader's cause with the file on stderr, nothing on stdout.
"$bin" level run "$levels/turn_broken.json" --json >"$out/broken_out" 2>"$out/broken_err"
code=$?
[ "$code" -eq 2 ] || fail "broken level exited $code"
grep -q "^Error: Can not load level .*turn_broken.json: " "$out/broken_err" || fail "broken: $(cat "$out/broken_err")"
[ -s "$out/broken_out" ] && fail "broken level printed a board"
"$bin" level run "$levels/no_such_level.json" >/dev/null 2>"$out/missing_err"
[ $? -eq 2 ] || fail "missing file did not exit 2"
grep -q "^Error: Can not load level .*no_such_level.json" "$out/missing_err" || fail "missing: $(cat "$out/missing_err")"

# Without --json a readable grid.
"$bin" level run "$levels/turn_random_9x9.json" >"$out/grid" || fail "grid exited $?"
grep -q "^settled: state Waiting_User_Tap, moves left 20" "$out/grid" || fail "grid: $(head -1 "$out/grid")"

# Bad taps are usage errors.
"$bin" level run "$levels/turn_random_9x9.json" --tap 11,0 >/dev/null 2>&1
[ $? -eq 2 ] || fail "tap 11,0 accepted"
# A tap or booster cell the level does not have: refused before running, named.
"$bin" level run "$levels/turn_random_9x9.json" --tap 2,3 --tap 10,10 >"$out/outside_out" 2>"$out/outside_err"
[ $? -eq 2 ] || fail "tap outside the level accepted"
grep -q "option --tap 10,10: the cell is not one of the level's cells" "$out/outside_err" || fail "outside: $(cat "$out/outside_err")"
[ -s "$out/outside_out" ] && fail "a refused run printed a board"
"$bin" level run "$levels/turn_random_9x9.json" --booster 1@9,0 >/dev/null 2>"$out/outside_err"
[ $? -eq 2 ] || fail "booster outside the level accepted"
grep -q "option --booster 1@9,0: the cell" "$out/outside_err" || fail "booster outside: $(cat "$out/outside_err")"

# The recording: the header with the seed, no pre-level boosters, one byte per tap.
"$bin" level run "$levels/powerup_disco_11x11.json" --seed 300 --tap 3,4 --tap 10,10 --json >"$out/rec" || fail "recording run exited $?"
rec=$(tail -1 "$out/rec" | sed 's/.*"recording":"\([^"]*\)".*/\1/' | base64 -d | od -An -tx1 | tr -s ' \n' ' ')
# 'V', 2, the fixture's level 30, curve group and variant -1 (none), variant 1,
# version 1, 30 moves, the seed 300, no boosters, no draws, then cells 3 + 11 * 4 and 10 + 11 * 10.
want=" 56 02 1e 00 00 00 ff ff ff ff ff ff ff ff 01 00 00 00 01 00 00 00 1e 00 00 00 2c 01 00 00 00 00 2f 78 "
[ "$rec" = "$want" ] || fail "recording bytes:$rec"
[ "$(echo "$rec" | wc -w)" -eq 34 ] || fail "recording length:$rec"

# A booster use is a step of its own and names its booster.
"$bin" level run "$levels/turn_random_9x9.json" --tap 2,3 --booster 1@4,4 --json >"$out/boost" || fail "booster exited $?"
sed -n 3p "$out/boost" | grep -q '^{"step":2,"tap":\[4,4\],"booster":1,' || fail "booster line: $(sed -n 3p "$out/boost" | cut -c1-80)"

echo ok
