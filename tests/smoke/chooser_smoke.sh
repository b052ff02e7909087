#!/usr/bin/env bash
# The savegame chooser of the real backend under a virtual X server without a window manager, in
# a window or in full screen (MODE: window | fullscreen). F2 opens the chooser centred over the
# game; found by its title, it takes a typed name and Enter, and the file appears. F3 picks it
# and the game loads it (the scene starts again: the snapshot is written anew). The same name
# saved again asks first; "No" opens the chooser again, whose Cancel leaves the file as it was.
# Afterwards the game window has the keyboard: Alt+F4 typed to the focused window ends the game.
# chooser.png is the screen with the chooser over the game.
set -u
. "$(dirname "$0")/x_window.sh"
game=$1 xshot=$2 out=$3 data=$4 mode=$5
rm -rf "$out" && mkdir -p "$out" && cp -r "$data"/. "$out"/ && cd "$out"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000001\n"EasyVer"=dword:00000000\n' "$out" > registry.reg
export RV_REGISTRY_FILE=$out/registry.reg RV_INSTANCE_LOCK=$out/instance.lock
export RV_MAIN_MENU=start  # straight into the office
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
export HOME=$out/home  # FLTK keeps the chooser's preferences there
mkdir -p "$HOME"
pid=""
fail() { echo "FAIL ($mode): $*"; [ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 1; }
eventually() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.2; done
  return 1
}
gone() { ! xdotool getwindowname "$1" > /dev/null 2>&1; }
centre() { eval "$(xdotool getwindowgeometry --shell "$1")"; echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"; }
# Presses a key until a window of that title shows (the office's opening, with the faces of the
# first talk, holds the menu keys back for a while: over a minute in the sanitizer build on a
# busy machine) and prints its id.
press_for() {
  local w
  for _ in $(seq 70); do
    xdotool key "$1"
    for _ in $(seq 15); do
      w=$(xdotool search --name "^$2\$" 2> /dev/null | head -n 1)
      [ -n "$w" ] && { echo "$w"; return 0; }
      sleep 0.2
    done
  done
  return 1
}
# The message box's title is only in UTF-8 properties, which xdotool's search does not read.
find_box_named() {
  local w
  for _ in $(seq 100); do
    w=$(xwininfo -root -tree | awk -v t="\"$1\":" 'index($0, t) && !/FLTK/ {print $1; exit}')
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  return 1
}
mtime() { stat -c %Y.%y "$1" 2> /dev/null; }
focused() { [ "$(xdotool getwindowfocus)" = "$win" ]; }

if [ "$mode" = fullscreen ]; then
  "$game" --fullscreen > game.out 2> game.err & pid=$!
else
  "$game" --window --scale 1 > game.out 2> game.err & pid=$!
fi
win=$(find_window_named 'Rook Vantell') || fail "no game window: $(cat game.err)"
eventually test -f SAVEGAME/temprs || fail "the office did not start"
sleep 2
xdotool windowfocus --sync "$win"

# F2: the chooser, centred over the game's picture, takes a name.
chooser=$(press_for F2 'Save the game') || fail "no save chooser"
sleep 1
"$xshot" chooser.png > /dev/null || fail "no screenshot"
read -r gx gy <<< "$(centre "$win")"
read -r cx cy <<< "$(centre "$chooser")"
[ $((cx - gx)) -le 2 ] && [ $((gx - cx)) -le 2 ] && [ $((cy - gy)) -le 2 ] && [ $((gy - cy)) -le 2 ] ||
  fail "the chooser's centre $cx,$cy is not the game's $gx,$gy"
xdotool type --delay 60 mine
xdotool key Return
eventually test -f SAVEGAME/mine.sav || fail "no SAVEGAME/mine.sav after Enter"
eventually gone "$chooser" || fail "the chooser stayed open"
eventually focused || fail "the game window did not get the keyboard back"

# F3: the open chooser; the saved game loads and its scene starts again.
sleep 1
before=$(mtime SAVEGAME/temprs)
chooser=$(press_for F3 'Load a game') || fail "no load chooser"
sleep 0.5
xdotool type --delay 60 mine.sav
xdotool key Return
eventually gone "$chooser" || fail "the load chooser stayed open"
eventually sh -c "[ \"\$(stat -c %Y.%y SAVEGAME/temprs)\" != '$before' ]" ||
  fail "no scene start after the load"
eventually focused || fail "the game window did not get the keyboard back after the load"

# The same name again: the question; "No" opens the chooser again; Cancel writes nothing.
sleep 2
saved=$(mtime SAVEGAME/mine.sav)
chooser=$(press_for F2 'Save the game') || fail "no save chooser the second time"
sleep 0.5
xdotool type --delay 60 mine
xdotool key Return
eventually gone "$chooser" || fail "the chooser stayed open before the question"
question=$(find_box_named 'Save the game') || fail "no question before replacing mine.sav"
sleep 0.5
"$xshot" question.png > /dev/null
xdotool windowfocus "$question" key Escape
eventually gone "$question" || fail "the question stayed open"
chooser=$(find_window_named 'Save the game') || fail "\"No\" did not open the chooser again"
sleep 0.5
xdotool key Escape
eventually gone "$chooser" || fail "the chooser did not cancel"
[ "$(mtime SAVEGAME/mine.sav)" = "$saved" ] || fail "mine.sav was replaced after \"No\""

# The game has the keyboard: Alt+F4 to the focused window ends it.
eventually focused || fail "the game window did not get the keyboard back after the cancel"
sleep 0.5
xdotool key alt+F4
wait "$pid"; rc=$?
pid=""
[ $rc -eq 1 ] || fail "exit code $rc after Alt+F4: $(cat game.err)"
grep -qx 'OK. Bye!' game.out || fail "no OK. Bye!: $(cat game.out game.err)"
echo "chooser smoke test ($mode) passed"
