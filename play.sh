#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game, installs its game directory and plays it
# in a window; with --launcher, through the launcher window.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup/deps.sh
rv_install_packages $RV_PACKAGES_BUILD
rv_install_optional espeak-ng  # the demo's voices; without it the generator speaks with its own

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"${RV_JOBS:-2}" --target RookVantell launcher demo_game
# The demo's game directory, written by the build: the archives, ACTION, MUSIC, DATA, SAVEGAME.
game="$PWD/build/game"
cp build/RookVantell build/launcher "$game/"
cp build/vmap.map "$game/"  # the symbol map that crash reports are named from
install -m 755 src/launcher/setup.sh "$game/Setup"
# The build writes a registry file for build/game as an installer would, so that playing leaves
# the player's own settings alone; RV_REGISTRY_FILE set by the caller plays with that one.
export RV_REGISTRY_FILE="${RV_REGISTRY_FILE:-$PWD/build/registry.reg}"
grep -qs 'Rook Vantell Demo\]' "$RV_REGISTRY_FILE" || "$game/Setup"
cd "$game"
if [ "${1:-}" = --launcher ]; then exec ./launcher; fi
exec ./RookVantell "$@"
