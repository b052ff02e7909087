#!/usr/bin/env bash
# The demo generator writes the same bytes every time: two runs into fresh folders give files
# with the same hashes, and so does the build's own game directory.
set -euo pipefail
generator=$1 text=$2 game=$3 out=$4 language=${5:-E} voice=${6:-synthetic}
rm -rf "$out"
mkdir -p "$out"
sums() { (cd "$1" && find . -type f \( -name '*.PAK' -o -name '*.PHK' -o -name '*.PMS' \) | sort |
  xargs sha256sum); }
for run in first second; do
  "$generator" --language "$language" --voice "$voice" "$text" "$out/$run" > /dev/null
done
sums "$out/first" > "$out/first.sum"
sums "$out/second" > "$out/second.sum"
sums "$game" > "$out/game.sum"
diff "$out/first.sum" "$out/second.sum"
diff "$out/first.sum" "$out/game.sum"
[ "$(wc -l < "$out/first.sum")" -ge 6 ] || { echo "FAIL: too few files"; exit 1; }
echo "PASS"
