#!/bin/sh
# Checks the level editor's web lister against `level serve`: $1 the executable, $2
# the fixture folder. Server addresses other than http://host:port stop `level edit`
# with exit 2; on a served folder a scripted Load lists it, a folder row walks in and
# a file row loads the level into the board and closes the lister.
set -u
bin=$1
levels=$2
out=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$out"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

for url in "https://127.0.0.1:8080" "http://127.0.0.1" "http://127.0.0.1:8080/levels" "127.0.0.1:8080"; do
  "$bin" level edit --level-server "$url" --headless --frames 1 --data-dir "$out/data" >/dev/null 2>"$out/err"
  [ $? -eq 2 ] || fail "--level-server $url did not exit 2"
  grep -q "level-file server address" "$out/err" || fail "no reason for $url: $(tail -1 "$out/err")"
done

mkdir -p "$out/site/sub" "$out/site/empty"
cp "$levels/win_in_one_5x5.json" "$out/site/sub/"
cp "$levels/v1_5x5.json" "$out/site/"
port=""
for try in 1 2 3 4 5 6 7 8; do
  p=$((20000 + ($$ * 7 + try * 977) % 40000))
  "$bin" level serve "$out/site" --port "$p" >"$out/serve" 2>&1 &
  pid=$!
  i=0
  while [ $i -lt 50 ] && ! grep -q "^level serve:" "$out/serve" && kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
    i=$((i + 1))
  done
  if grep -q "^level serve:" "$out/serve"; then
    port=$p
    break
  fi
  kill "$pid" 2>/dev/null
  pid=""
done
[ -n "$port" ] || fail "level serve found no free port"
server="http://127.0.0.1:$port"

cat >"$out/walk.jsonl" <<'LINES'
{"frame": 40, "press": "Level"}
{"frame": 50, "press": "Load"}
{"frame": 60, "press": "sub/"}
LINES
"$bin" level edit --level-server "$server" --headless --frames 1500 --input "$out/walk.jsonl" --state \
  --data-dir "$out/data" >"$out/state" 2>"$out/log" || fail "the walk exited $? ($(tail -1 "$out/log"))"
grep -q '"input_missed":\[\]' "$out/state" || fail "a press found no row: $(grep -o '"input_missed":[^]]*]' "$out/state")"
grep -q '"lister":{"open":true,"folder":"/sub","rows":\["/sub","..","win_in_one_5x5.json"\]}' "$out/state" ||
  fail "lister after the walk: $(grep -o '"lister":{[^}]*}' "$out/state")"

cat >"$out/load.jsonl" <<'LINES'
{"frame": 40, "press": "Level"}
{"frame": 50, "press": "Load"}
{"frame": 60, "press": "sub/"}
{"frame": 70, "press": "win_in_one_5x5.json"}
LINES
"$bin" level edit --level-server "$server" --headless --frames 1500 --input "$out/load.jsonl" --state \
  --data-dir "$out/data" >"$out/state" 2>"$out/log" || fail "the load exited $? ($(tail -1 "$out/log"))"
grep -q '"input_missed":\[\]' "$out/state" || fail "a press found no row: $(grep -o '"input_missed":[^]]*]' "$out/state")"
grep -q '"lister":{"open":false,' "$out/state" || fail "the lister stayed open: $(grep -o '"lister":{[^}]*}' "$out/state")"
grep -q "\"message\":\"Loaded $server/sub/win_in_one_5x5.json\"" "$out/state" ||
  fail "no load: $(grep -o '"message":"[^"]*"' "$out/state")"
echo ok
