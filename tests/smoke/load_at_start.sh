#!/usr/bin/env bash
# The load at a session's start across runs: run 1 saves "case one.sav" through the save menu
# (the save_load_menu scenario); run 2 starts with run 1's savegames, chooses "Load" in the main
# menu and loads it; run 3 does the same and cancels the chooser.
set -u
runner=$1 game=$2 scenarios=$3 out=$4
rm -rf "$out"
"$runner" --game "$game" --script "$scenarios/save_load_menu.txt" --out "$out/save" --check ||
  { echo "run 1 failed"; exit 1; }
for run in load_at_start load_at_start_cancel; do
  "$runner" --game "$game" --script "$scenarios/savegames/$run.txt" --out "$out/$run" \
    --savegames "$out/save/SAVEGAME" --check || { echo "$run failed"; exit 1; }
done
echo "loaded at start, and stayed in the office after a cancel"
