#!/usr/bin/env bash
# The office's walk area: `rvtool walk check` finds nothing; three plans
# are drawn for a person to look at (round the desk, back to front, a click on the desk); a copy
# with one triangle listed out of order is named by the check and still loads.
set -euo pipefail
rvtool=$1 game=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
office=$game/ACTION/SC034.PHK

check=$("$rvtool" walk check "$office")
if [ -n "$check" ]; then
  echo "walk check on the office: expected nothing, got:"
  echo "$check"
  exit 1
fi

# From the door to the window, round the desk.
"$rvtool" walk plan "$office" 560 335 160 320 --png "$out/round_the_desk.png" > "$out/round_the_desk.txt"
[ "$(wc -l < "$out/round_the_desk.txt")" -ge 3 ] || { echo "no way round the desk"; exit 1; }
# From the window's corner of the floor to the front edge.
"$rvtool" walk plan "$office" 160 310 400 465 --png "$out/back_to_front.png" > "$out/back_to_front.txt"
# A click on the desk plans nothing.
"$rvtool" walk plan "$office" 560 335 350 340 --mode 1 --png "$out/click_on_the_desk.png" \
  > "$out/click_on_the_desk.txt"
[ ! -s "$out/click_on_the_desk.txt" ] || { echo "a click on the desk planned a walk"; exit 1; }

# One triangle listed right to left.
mkdir "$out/scene"
"$rvtool" pak extract "$office" "$out/scene"
"$rvtool" text unscramble "$out/scene/SC034.CCG" "$out/plain.ccg"
awk 'done != 1 && /^\[obszar_chodu\]/ { print; getline; print; getline;
       print $5, $6, $3, $4, $1, $2; done = 1; next } { print }' "$out/plain.ccg" > "$out/swapped.ccg"
"$rvtool" text scramble "$out/swapped.ccg" "$out/scene/SC034.CCG"
files=()
while read -r name _; do files+=("$out/scene/$name"); done < <("$rvtool" pak list "$office")
"$rvtool" pak create "$out/SC034.PHK" "${files[@]}" > /dev/null
status=0
"$rvtool" walk check "$out/SC034.PHK" > "$out/swapped.txt" || status=$?
[ "$status" = 1 ] || { echo "walk check passed a triangle out of order"; exit 1; }
grep -q '^triangle 0: points not listed left to right' "$out/swapped.txt" ||
  { echo "walk check did not name triangle 0:"; cat "$out/swapped.txt"; exit 1; }
# The game loads it all the same, sorted.
"$rvtool" walk plan "$out/SC034.PHK" 560 335 160 320 > /dev/null
echo "walk pictures in $out"
