#!/usr/bin/env bash
# A scenario played again without a sound device: the same script less its sound expectations
# must end the same way, and nothing may reach the sound trace.
set -u
runner=$1 game=$2 script=$3 out=$4
mkdir -p "$out"
{ grep -v '^expect sound' "$script"; echo 'set sound 0'; } > "$out/silent.txt"
"$runner" --game "$game" --script "$out/silent.txt" --out "$out" --check || exit 1
[ -f "$out/sound.log" ] || { echo "FAIL: no sound.log"; exit 1; }
[ ! -s "$out/sound.log" ] || { echo "FAIL: sound events without sound:"; head "$out/sound.log"; exit 1; }
echo "the silent run ended the same way"
