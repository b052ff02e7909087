#!/usr/bin/env bash
# The real backend under a virtual X server: the window opens, a second instance leaves at once
# with exit code 1, Alt+F4 (no window manager here) and SIGTERM end the game with "OK. Bye!";
# with a sound device the game prints nothing on standard error.
# The game plays a copy of the demo's game directory, which is its working directory.
set -u
. "$(dirname "$0")/x_window.sh"
game=$1 out=$2 data=$3
rm -rf "$out" && mkdir -p "$out" && cp -r "$data"/. "$out"/ && cd "$out"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000001\n"EasyVer"=dword:00000000\n' "$out" > registry.reg
export RV_REGISTRY_FILE=$out/registry.reg RV_INSTANCE_LOCK=$out/instance.lock
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }

find_window() { find_window_named 'Rook Vantell'; }

# 1. Open, refuse a second instance, close with Alt+F4.
"$game" > first.out 2> first.err & pid=$!
win=$(find_window) || fail "no window appeared"
timeout 10 "$game" > second.out 2>&1; rc=$?
[ $rc -eq 1 ] || fail "second instance exit code $rc"
[ -s second.out ] && fail "second instance printed: $(cat second.out)"
grep -q '"Config"=hex:' registry.reg || fail "no Config record was written"
xdotool key --window "$win" alt+F4
wait "$pid"; rc=$?
[ $rc -eq 1 ] || fail "exit code $rc after Alt+F4"
grep -qx 'OK. Bye!' first.out || fail "no OK. Bye! after Alt+F4: $(cat first.out first.err)"
# A sound device opened (SDL's dummy one): nothing about sound, nothing at all on stderr.
[ -s first.err ] && fail "standard error with a sound device: $(cat first.err)"

# 2. SIGTERM is a close request too.
"$game" > term.out 2> term.err & pid=$!
find_window > /dev/null || fail "no window on the second start"
kill -TERM "$pid"
wait "$pid"; rc=$?
[ $rc -eq 1 ] || fail "exit code $rc after SIGTERM"
grep -qx 'OK. Bye!' term.out || fail "no OK. Bye! after SIGTERM: $(cat term.out term.err)"
echo "smoke test passed"
