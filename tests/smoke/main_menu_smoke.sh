#!/usr/bin/env bash
# The real game's front end under a virtual X server: the logos and the main menu with its music,
# sign and pointer run for a few seconds without a word on standard error (in the sanitizer build
# a report would stand there), and Alt+F4 during the menu ends the game with "OK. Bye!" and 1.
# Usage: main_menu_smoke.sh GAME OUT GAMEDATA [SECONDS]
set -u
. "$(dirname "$0")/x_window.sh"
game=$1 out=$2 data=$3 seconds=${4:-15}
rm -rf "$out" && mkdir -p "$out" && cp -r "$data"/. "$out"/ && cd "$out"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000001\n"EasyVer"=dword:00000000\n' "$out" > registry.reg
export RV_REGISTRY_FILE=$out/registry.reg RV_INSTANCE_LOCK=$out/instance.lock
unset RV_MAIN_MENU  # the front end itself, logos first
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }

"$game" > game.out 2> game.err & pid=$!
win=$(find_window_named 'Rook Vantell') || fail "no window appeared: $(cat game.err)"
# Long enough for the logos, the dissolve and the menu window with its animation; the mouse
# moves over the window at the end, so that the pointer tilts.
sleep "$((seconds - 2))"
for x in 300 360 420 360 300; do xdotool mousemove --window "$win" "$x" 260; sleep 0.3; done
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the game ended in the menu: $(cat game.out game.err)"
grep -q 'Main menu:' game.out || fail "the main menu did not start: $(cat game.out)"
xdotool key --window "$win" alt+F4
wait "$pid"; rc=$?
[ $rc -eq 1 ] || fail "exit code $rc after Alt+F4 in the menu: $(cat game.err)"
grep -qx 'OK. Bye!' game.out || fail "no OK. Bye! after Alt+F4: $(cat game.out game.err)"
[ -s game.err ] && fail "standard error in the menu: $(cat game.err)"
echo "main menu smoke test passed"
