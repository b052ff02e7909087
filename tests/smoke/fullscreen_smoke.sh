#!/usr/bin/env bash
# Full screen on an X display without a window manager: after Alt+Enter the window covers the
# display from its origin and the picture sits in the middle with equal bars, whole; Alt+Enter
# again brings back the old place and size. The game runs with the system's own sound set-up:
# without a sound device, standard error holds at most the game's one line about it.
set -u
. "$(dirname "$0")/x_window.sh"
game=$1 xshot=$2 out=$3 data=$4
rm -rf "$out" && mkdir -p "$out" && cp -r "$data"/. "$out"/ && cd "$out"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000000\n"EasyVer"=dword:00000000\n' "$out" > registry.reg
export RV_REGISTRY_FILE=$out/registry.reg RV_INSTANCE_LOCK=$out/instance.lock
export RV_MAIN_MENU=start  # straight into the office, past the front end
export ASAN_OPTIONS=detect_leaks=0
unset SDL_AUDIODRIVER
pid=""
fail() { echo "FAIL: $*"; [ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 1; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$win")"; echo "$X $Y $WIDTH $HEIGHT"; }
eventually() {
  for _ in $(seq 50); do "$@" && return 0; sleep 0.2; done
  return 1
}

# InWindow says full screen; --window holds for this run.
"$game" --window --scale 1 > game.out 2> game.err & pid=$!
win=$(find_window_named 'Rook Vantell') || fail "no window: $(cat game.err)"
sleep 2  # the office appears
windowed=$(geometry)
read -r _ _ w h <<< "$windowed"
[ "$w $h" = "640 480" ] || fail "the window is ${w}x$h, not 640x480 (--window --scale 1)"
grep -q '"InWindow"=dword:00000000' registry.reg || fail "--window was written: $(cat registry.reg)"

xdotool key --window "$win" alt+Return
eventually sh -c "[ \"\$(xdotool getwindowgeometry --shell $win | grep -E '^(X|Y)=' | tr '\n' ' ')\" = 'X=0 Y=0 ' ]" ||
  fail "full screen did not move the window to the origin: $(geometry)"
sleep 1
read -r x y w h <<< "$(geometry)"
[ "$x $y $w $h" = "0 0 1024 768" ] || fail "full-screen window at $x,$y ${w}x$h, not the display"
"$xshot" fullscreen.png > box.txt || fail "no screenshot"
read -r _ bx by bw bh _ sw sh < box.txt
echo "picture at $bx,$by ${bw}x$bh on ${sw}x$sh"
left=$bx right=$((sw - bx - bw)) top=$by bottom=$((sh - by - bh))
[ $((left - right)) -le 1 ] && [ $((right - left)) -le 1 ] || fail "bars left $left, right $right"
[ $((top - bottom)) -le 1 ] && [ $((bottom - top)) -le 1 ] || fail "bars top $top, bottom $bottom"
[ "$bw $bh" = "640 480" ] || fail "the picture is ${bw}x$bh, not whole (640x480)"

xdotool key --window "$win" alt+Return
eventually sh -c "[ \"\$(xdotool getwindowgeometry --shell $win | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')\" = \"\$(echo '$windowed' | awk '{printf \"X=%s Y=%s WIDTH=%s HEIGHT=%s \", \$1, \$2, \$3, \$4}')\" ]" ||
  fail "switching back left the window at $(geometry), not $windowed"
kill -0 "$pid" 2>/dev/null || fail "the game ended: $(cat game.err)"
xdotool key --window "$win" alt+F4
wait "$pid"; rc=$?
pid=""
[ $rc -eq 1 ] || fail "exit code $rc"
# The quiet start: nothing from the sound library, at most the game's own line.
grep -vx 'No sound device: playing without sound.' game.err && fail "standard error: $(cat game.err)"
[ "$(wc -l < game.err)" -le 1 ] || fail "more than one line on standard error: $(cat game.err)"
echo "full-screen smoke test passed"
