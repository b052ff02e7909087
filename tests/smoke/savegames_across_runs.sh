#!/usr/bin/env bash
# Savegames are playable across runs: run 1 saves with F5 and loads at once with F6; run 2 starts
# fresh with run 1's savegame folder and loads with F6. The captures a second after each load
# must be the same picture.
set -u
runner=$1 game=$2 scripts=$3 out=$4
rm -rf "$out"
"$runner" --game "$game" --script "$scripts/save_then_load.txt" --out "$out/save" --check ||
  { echo "run 1 failed"; exit 1; }
"$runner" --game "$game" --script "$scripts/fresh_load.txt" --out "$out/load" \
  --savegames "$out/save/SAVEGAME" --check || { echo "run 2 failed"; exit 1; }
cmp "$out/save/loaded.png" "$out/load/loaded.png" ||
  { echo "the loaded game looks different in the second run"; exit 1; }
echo "the same picture after both loads"
