#!/usr/bin/env bash
# The launcher under a virtual X server: the centred fixed-size window, "Run In Window" writing
# the registry file, Enter starting a stand-in game in its installation folder and ending the
# launcher, a start that fails with the error box, and Escape.
set -u
launcher=$1 out=$2
rm -rf "$out" && mkdir -p "$out/inst" && cd "$out"
inst=$(cd inst && pwd -P)
export RV_REGISTRY_FILE=$out/registry.reg ASAN_OPTIONS=detect_leaks=0
unset RV_DESKTOP_DEPTH
pid=""
fail() { echo "FAIL: $*"; [ -n "$pid" ] && kill "$pid" 2>/dev/null; exit 1; }

# The stand-in game notes the folder it was started in.
printf '#!/bin/sh\npwd -P > "%s/started.tmp" && mv "%s/started.tmp" "%s/started"\n' \
  "$out" "$out" "$out" > inst/RookVantell
chmod +x inst/RookVantell
write_registry() {
  printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000000\n"EasyVer"=dword:00000000\n' \
    "$inst" > registry.reg
}
# Waits up to 20 s for a command to succeed.
eventually() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.2; done
  return 1
}
windows() { xdotool search --name '^Rook Vantell Demo$' 2>/dev/null; }
start_launcher() {
  "$launcher" > "$1.out" 2> "$1.err" & pid=$!
  eventually windows > /dev/null || fail "$1: no window appeared: $(cat "$1.err")"
  win=$(windows | head -n 1)
  sleep 0.3  # let the first expose finish
}
finish() {  # the launcher must end by itself, with 0
  eventually sh -c "! kill -0 $pid 2>/dev/null" || fail "$1: the launcher did not end"
  wait "$pid"; rc=$?
  [ $rc -eq 0 ] || fail "$1: exit code $rc: $(cat "$1.err")"
  pid=""
}

# 1. Geometry, a screenshot, the window box, and a start in the installation folder.
write_registry
start_launcher main
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 385 ] && [ "$HEIGHT" = 200 ] || fail "window is ${WIDTH}x$HEIGHT, not 385x200"
[ "$X" = $(((1024 - 385) / 2)) ] && [ "$Y" = $(((768 - 200) / 2)) ] || fail "not centred: $X,$Y"
if command -v import > /dev/null; then import -window "$win" launcher.png; fi
xdotool mousemove --window "$win" 256 96 click 1 2> /dev/null
eventually grep -q '"InWindow"=dword:00000001' registry.reg ||
  fail "Run In Window did not write InWindow: $(cat registry.reg)"
grep -q '"EasyVer"=dword:00000000' registry.reg || fail "EasyVer changed: $(cat registry.reg)"
[ -e started ] && fail "the game started before Enter"
xdotool key --window "$win" Return 2> /dev/null
finish main
eventually test -e started || fail "Enter did not start the game"
[ "$(cat started)" = "$inst" ] || fail "the game started in $(cat started), not in $inst"

# 2. A game that cannot be started: the error box, and after OK the launcher ends anyway.
rm -f started
chmod -x inst/RookVantell
start_launcher broken
xdotool key --window "$win" Return 2> /dev/null
eventually sh -c '[ "$(xdotool search --name "^Rook Vantell Demo$" | wc -l)" -ge 2 ]' ||
  fail "no error box"
box=$(windows | grep -vx "$win" | head -n 1)
if command -v import > /dev/null; then import -window "$box" error.png; fi
kill -0 "$pid" 2>/dev/null || fail "the launcher ended before the error box was answered"
xdotool key --window "$box" Return 2> /dev/null
finish broken
[ -e started ] && fail "a game that cannot run was started"

# 3. Escape closes the launcher and starts nothing.
chmod +x inst/RookVantell
start_launcher escape
xdotool key --window "$win" Escape 2> /dev/null
finish escape
[ -e started ] && fail "Escape started the game"
echo "launcher smoke test passed"
