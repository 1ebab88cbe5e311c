#!/bin/sh
# bundle pack / verify round trip, refusals with exit 2, a shipped entry's get, and
# abtest show drawing and saving a level record once.
set -e
game="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir/src/texts" "$dir/src/sprites"
printf '{"title":"The Orchard"}' >"$dir/src/texts/intro.json"
head -c 4000 /dev/zero >"$dir/src/sprites/room.png"
digest=$("$game" bundle pack "$dir/src" "$dir/episode_3.qbundle" --name episode_3)
test "$digest" = "$(sha256sum "$dir/episode_3.qbundle" | cut -d' ' -f1)" || { echo "digest differs"; exit 1; }
"$game" bundle verify "$dir/episode_3.qbundle" | grep -q '^ok episode_3 2$' || { echo "verify failed"; exit 1; }
head -c 200 "$dir/episode_3.qbundle" >"$dir/cut.qbundle"
if "$game" bundle verify "$dir/cut.qbundle" 2>"$dir/err.txt"; then echo "cut bundle accepted"; exit 1; fi
grep -q "cut.qbundle: " "$dir/err.txt" || { echo "no reason given"; exit 1; }
ln -s /etc/hostname "$dir/src/link"
if "$game" bundle pack "$dir/src" "$dir/x.qbundle" --name episode_3 2>"$dir/err.txt"; then echo "link packed"; exit 1; fi
grep -q "link is not a regular file" "$dir/err.txt" || { echo "no reason for the link"; exit 1; }
if "$game" bundle pack "$dir/src" "$dir/x.qbundle" --name ../up 2>/dev/null; then echo "bad name packed"; exit 1; fi
"$game" bundle get Episode 1 --data-dir "$dir/data" 2>/dev/null | grep -q '"installed":false,"attempts":0,"location":"Resources"' ||
  { echo "shipped entry fetched"; exit 1; }
first=$("$game" abtest show --level 10 --data-dir "$dir/data" 2>/dev/null)
echo "$first" | grep -q '"path":"level_10_' || { echo "no level path"; exit 1; }
again=$("$game" abtest show --data-dir "$dir/data" 2>/dev/null)
echo "$again" | grep -q '"ab_test_id":1000010' || { echo "level record not saved"; exit 1; }
echo ok
