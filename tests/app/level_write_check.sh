#!/bin/sh
# Checks `quenbarrow level write` and `level bake-effect`: $1 the executable, $2 the fixture folder.
set -u
bin=$1
levels=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Written once, the text is a fixed point of read and write.
"$bin" level write "$levels/elements_machines_9x9.json" "$out/a.json" || fail "write exited $?"
"$bin" level write "$out/a.json" "$out/b.json" || fail "rewrite exited $?"
cmp -s "$out/a.json" "$out/b.json" || fail "the rewrite differs"
head -2 "$out/a.json" | grep -q '"format_version": 12' || fail "no format version first"

# A file the reader refuses: exit 2 with the reader's line, the old output whole.
echo keep >"$out/c.json"
"$bin" level write "$levels/elements_ivy_broken_5x5.json" "$out/c.json" 2>"$out/err"
[ $? -eq 2 ] || fail "a refused file did not exit 2"
grep -q "Error: Can not load level" "$out/err" || fail "no reader line: $(cat "$out/err")"
[ "$(cat "$out/c.json")" = keep ] || fail "the output changed"
# An output that cannot be written: the save's line.
"$bin" level write "$levels/elements_machines_9x9.json" "$out/none/x.json" 2>"$out/err2"
[ $? -eq 2 ] || fail "an unwritable output did not exit 2"
grep -q "Error: Can not save level file: $out/none/x.json" "$out/err2" || fail "no save line: $(cat "$out/err2")"

# The shipped test effect: 0.5 s at 60 fps.
"$bin" level bake-effect >"$out/bake" || fail "bake-effect exited $?"
grep -q '^{"num_frames":30,"frames":\[\[{"pos":\[0.0,0.0,0.0\],"scale":\[1.0,1.0,1.0\]},' "$out/bake" ||
  fail "bake: $(cut -c1-200 "$out/bake")"
"$bin" level bake-effect NoSuchTemplate >/dev/null 2>&1
[ $? -eq 2 ] || fail "a missing template did not exit 2"
echo ok
