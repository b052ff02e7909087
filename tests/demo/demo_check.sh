#!/usr/bin/env bash
# The generated demo passes `rvtool check`; a copy broken in six ways (a missing global
# picture, a variable the engine needs left out, a truncated archive, a scene file over a limit,
# a scene sound that is not there, a macro with an unknown keyword, bad sound operands and films
# that are nowhere, a combination with a tool nobody has, a reaction to nothing in the scene and
# an unsorted click-area triangle, the last two as warnings) fails
# it with each problem named; a copy whose element list lacks a tool's text fails naming it; a
# copy whose office talks beyond the conversation's limits fails naming each.
set -euo pipefail
rvtool=$1 game=$2 out=$3
rm -rf "$out"
mkdir -p "$out"

"$rvtool" check "$game"

broken=$out/broken
cp -r "$game" "$broken"

# Rewrites an archive in its own member order, with the members of a folder.
repack() {
  local archive=$1 dir=$2 files=()
  while read -r name _; do
    [ -e "$dir/$name" ] && files+=("$dir/$name")
  done < <("$rvtool" pak list "$archive")
  "$rvtool" pak create "$archive" "${files[@]}" >/dev/null
}

# A missing global picture: the pointer cursor.
mkdir "$out/resource"
"$rvtool" pak extract "$broken/RESOURCE/RESOURCE.PAK" "$out/resource"
rm "$out/resource/WSK.BM"
repack "$broken/RESOURCE/RESOURCE.PAK" "$out/resource"

# A variable the engine reads that the variable file leaves out.
mkdir "$out/global"
"$rvtool" pak extract "$broken/GLOBAL.PAK" "$out/global"
sed -i '/^MARZECZY/d' "$out/global/VARIABLE.ALL"
repack "$broken/GLOBAL.PAK" "$out/global"

# A truncated archive.
truncate -s 100000 "$broken/MENU.PAK"

# A scene file over a limit: seventeen lights where sixteen fit.
mkdir "$out/scene"
"$rvtool" pak extract "$broken/ACTION/SC034.PHK" "$out/scene"
"$rvtool" text unscramble "$out/scene/SC034.CCG" "$out/plain.ccg"
awk '{ print } /^\[swiatlo\]/ { for (i = 0; i < 17; ++i) print 10 * i, 200 }' "$out/plain.ccg" \
  > "$out/many_lights.ccg"
"$rvtool" text scramble "$out/many_lights.ccg" "$out/scene/SC034.CCG"
repack "$broken/ACTION/SC034.PHK" "$out/scene"

# A scene sound without its packed member: the farewell scene asks for rain it does not hold.
mkdir "$out/farewell"
"$rvtool" pak extract "$broken/ACTION/SC008B.PHK" "$out/farewell"
printf 'RAIN\r\n' > "$out/rain.txt"
"$rvtool" text scramble "$out/rain.txt" "$out/farewell/SC008B.SSD"
# ... and a macro of its own with a keyword the language does not have, a music name with a
# path in it, a music file that does not exist, and an effect on a channel that is not one.
printf '[PRE]\r\n  FROB 1\r\n  MUSIC ..\\X-22 4 0\r\n  MUSIC TR09-22 4 0\r\n  EFFECT RAIN.SND 15 0 8\r\n' \
  > "$out/macros.txt"
# ... and films that are nowhere: the scene has no film file, and GLOBAL.FCM lacks the other.
printf '  RUNFILM NOFILM 320 240 0\r\n  RUNGLOBALFILMP NOGLOBAL -100 -100 0\r\n' >> "$out/macros.txt"
# ... and the card used on a tool nobody has.
printf '[WIZYTOWKA.BM-NOTOOL.BM]\r\n  DONOTHING 1\r\n' >> "$out/macros.txt"
# ... a reaction to something the scene lacks (a slip of the pen), and a click area whose
# triangle is listed from right to left (warnings only).
printf '[POKAZANIE-ZAPALKII.BM]\r\n  DONOTHING 1\r\n' >> "$out/macros.txt"
printf '1\r\n[DOL] 1  600 400  520 300  520 400\r\n' > "$out/areas.txt"
"$rvtool" text scramble "$out/areas.txt" "$out/farewell/SC008B.ACE"
# ... a movie named with a path, and a scene change to a scene that is not there.
printf '  RUNAVX ..\\Y.AVX Y.DLG\r\n  GOTOSCENE SC999.X\r\n' >> "$out/macros.txt"
"$rvtool" text scramble "$out/macros.txt" "$out/farewell/SC008B.MCC"
"$rvtool" pak create "$broken/ACTION/SC008B.PHK" "$out/farewell"/* >/dev/null

status=0
"$rvtool" check "$broken" > "$out/broken.txt" || status=$?
cat "$out/broken.txt"
[ "$status" -eq 1 ] || { echo "FAIL: check of the broken copy exited $status, not 1"; exit 1; }
for expected in 'RESOURCE\RESOURCE.PAK: missing WSK.BM' 'MENU.PAK: not a good archive' \
    'scene SC034.CCG: Too many lights' 'scene SC008B.CCG: no sound RAIN.SND' \
    'VARIABLE.ALL does not define MARZECZY' \
    'scene SC008B.CCG: SC008B.MCC:2: macro PRE: unknown keyword FROB' \
    'SC008B.MCC:3: macro PRE: ..\X-22.PMS is not a flat music name' \
    'SC008B.MCC:4: macro PRE: no music file MUSIC\TR09-22.PMS' \
    'SC008B.MCC:5: macro PRE: the sound RAIN.SND has no member in the scene' \
    'SC008B.MCC:5: macro PRE: channel 15 is not 0..4 or 11..14' \
    "scene SC008B.CCG: film NOFILM is not in the scene's films" \
    'scene SC008B.CCG: film NOGLOBAL is not in GLOBAL.FCM' \
    'scene SC008B.CCG: macro WIZYTOWKA.BM-NOTOOL.BM: NOTOOL.BM is no tool' \
    'scene SC008B.CCG: RUNAVX ..\Y.AVX is not a flat file name' \
    'scene SC008B.CCG: GOTOSCENE leads to ACTION\SC999.PHK, which is missing' \
    'scene SC008B.CCG: warning: macro POKAZANIE-ZAPALKII.BM: ZAPALKII.BM is nothing in the scene' \
    'scene SC008B.CCG: warning: click area DOL: 1 triangle(s) not listed from left to right'; do
  grep -qF "$expected" "$out/broken.txt" || { echo "FAIL: no line with '$expected'"; exit 1; }
done
grep -q '^rvtool check: .*: [0-9]* problems$' "$out/broken.txt" || { echo "FAIL: no summary"; exit 1; }

# A tool without its text: the hairpin left out of the element list of an otherwise good copy.
untold=$out/untold
cp -r "$game" "$untold"
mkdir "$out/untold_global"
"$rvtool" pak extract "$untold/GLOBAL.PAK" "$out/untold_global"
sed -i '/SPINKA.BM/d' "$out/untold_global/ELEM.LST"
repack "$untold/GLOBAL.PAK" "$out/untold_global"
status=0
"$rvtool" check "$untold" > "$out/untold.txt" || status=$?
cat "$out/untold.txt"
[ "$status" -eq 1 ] || { echo "FAIL: check of the copy without the hairpin's text exited $status"; exit 1; }
grep -qF 'HAVETOOL SPINKA.BM: the tool has no text in ELEM.LST' "$out/untold.txt" ||
  { echo "FAIL: the hairpin's missing text is not named"; exit 1; }
# The conversation's limits, in another copy of the office: an answer group of nine lines (eight
# fit the menu), a line too long for five lines of its width, a line whose speech member is
# gone (only a warning: silent lines are allowed), and the text colours left out.
talky=$out/talky
cp -r "$game" "$talky"
mkdir "$out/talky_scene"
"$rvtool" pak extract "$talky/ACTION/SC034.PHK" "$out/talky_scene"
"$rvtool" text unscramble "$out/talky_scene/SC034.DCN" "$out/talky.dcn"
{
  printf 'Q 9 9\r\n'
  for i in 1 2 3 4 5 6 7 8 9; do printf '  Line_%d 300 RV001.S22\r\n' "$i"; done
  printf '199 %s 40 RV001.S22\r\n' "$(printf 'Far_too_many_words_for_so_narrow_a_talk_%.0s' 1 2 3 4)"
  cat "$out/talky.dcn"
} > "$out/talky_more.dcn"
"$rvtool" text scramble "$out/talky_more.dcn" "$out/talky_scene/SC034.DCN"
rm "$out/talky_scene/RV130.S22"
"$rvtool" text unscramble "$out/talky_scene/SC034.CCG" "$out/talky.ccg"
awk '/^\[kolor_liter\]/ { exit } { print }' "$out/talky.ccg" > "$out/talky_plain.ccg"
"$rvtool" text scramble "$out/talky_plain.ccg" "$out/talky_scene/SC034.CCG"
repack "$talky/ACTION/SC034.PHK" "$out/talky_scene"
status=0
"$rvtool" check "$talky" > "$out/talky.txt" || status=$?
cat "$out/talky.txt"
[ "$status" -eq 1 ] || { echo "FAIL: check of the talky copy exited $status"; exit 1; }
for expected in 'scene SC034.CCG: answer group 9 holds 9 lines, more than 8' \
    'scene SC034.CCG: dialogue line 199 does not fit five lines of width 40' \
    'scene SC034.CCG: warning: dialogue line 130: no speech RV130.S22' \
    'scene SC034.CCG: talks without the text colours of [kolor_liter]'; do
  grep -qF "$expected" "$out/talky.txt" || { echo "FAIL: no line with '$expected'"; exit 1; }
done
echo "PASS"
