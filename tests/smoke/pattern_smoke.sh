#!/usr/bin/env bash
# The test pattern in a real window: it opens scaled, F12 saves the picture, Alt+Enter switches
# to full screen and back, and closing the window ends it.
set -u
. "$(dirname "$0")/x_window.sh"
program=$1 out=$2
rm -rf "$out" && mkdir -p "$out" && cd "$out"
export XDG_PICTURES_DIR=$out/pictures SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }
"$program" --scale 2 > out.txt 2> err.txt & pid=$!
win=$(find_window_named 'Rook Vantell test pattern') || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "window is ${WIDTH}x$HEIGHT, not 1280x960"
sleep 0.5
xdotool key --window "$win" F12
for _ in $(seq 50); do ls pictures/"Rook Vantell"/*.png >/dev/null 2>&1 && break; sleep 0.1; done
shot=$(ls pictures/"Rook Vantell"/*.png 2>/dev/null | head -n 1)
[ -n "$shot" ] || fail "F12 saved no picture: $(cat out.txt err.txt)"
for _ in $(seq 50); do grep -q "Screenshot saved to" out.txt && break; sleep 0.1; done
grep -q "Screenshot saved to" out.txt || fail "F12 did not say where the picture went"
xdotool key --window "$win" alt+Return
sleep 0.5
xdotool key --window "$win" alt+Return
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "the program ended after Alt+Enter: $(cat err.txt)"
xdotool key --window "$win" alt+F4
wait "$pid"; rc=$?
[ $rc -eq 1 ] || fail "exit code $rc"
grep -qx 'OK. Bye!' out.txt || fail "no OK. Bye!"
echo "pattern smoke test passed: $shot"
