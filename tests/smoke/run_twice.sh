#!/usr/bin/env bash
# Runs one scenario twice and requires identical present logs.
set -u
runner=$1 game=$2 script=$3 out=$4
rm -rf "$out"
"$runner" --game "$game" --script "$script" --out "$out/a" >/dev/null
"$runner" --game "$game" --script "$script" --out "$out/b" >/dev/null
[ -s "$out/a/presents.log" ] || { echo "no presents were logged"; exit 1; }
cmp "$out/a/presents.log" "$out/b/presents.log" || { echo "the two runs presented differently"; exit 1; }
echo "identical: $(wc -l < "$out/a/presents.log") presents"
