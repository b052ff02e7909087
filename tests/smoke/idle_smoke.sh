#!/usr/bin/env bash
# The real game in the office, with only its persons walking, costs little: over a few seconds it
# uses under LIMIT per cent of a core. A game that draws its unchanged picture again at every refresh
# uses half a core and more, so this fails loudly without being near the noise.
# Usage: idle_smoke.sh GAME OUT GAMEDATA [SECONDS] [LIMIT]
set -u
. "$(dirname "$0")/x_window.sh"
game=$1 out=$2 data=$3 seconds=${4:-5} limit=${5:-20}
rm -rf "$out" && mkdir -p "$out" && cp -r "$data"/. "$out"/ && cd "$out"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000001\n"EasyVer"=dword:00000000\n' "$out" > registry.reg
export RV_REGISTRY_FILE=$out/registry.reg RV_INSTANCE_LOCK=$out/instance.lock
export RV_MAIN_MENU=start  # straight into the office, past the front end
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }

# The process's user and system time in clock ticks.
ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }

"$game" --scale 2 > game.out 2> game.err & pid=$!
find_window_named 'Rook Vantell' > /dev/null || fail "no window appeared: $(cat game.err)"
sleep 3  # the office loads and settles
before=$(ticks) start=$(date +%s%N)
sleep "$seconds"
after=$(ticks) end=$(date +%s%N)
kill -0 "$pid" 2>/dev/null || fail "the game ended: $(cat game.out game.err)"
kill -TERM "$pid"
wait "$pid"
hz=$(getconf CLK_TCK)
percent=$(( (after - before) * 100 * 1000000000 / hz / (end - start) ))
echo "idle in the office: ${percent}% of a core over ${seconds} s"
[ "$percent" -lt "$limit" ] || fail "the idle game used ${percent}% of a core (limit ${limit}%)"
echo "idle smoke test passed"
