#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game, installs its game directory and plays it
# in a window; with --launcher, through the launcher window.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup/deps.sh
rv_install_packages $RV_PACKAGES_BUILD

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"${RV_JOBS:-2}" --target RookVantell launcher
game="$PWD/build/game"
mkdir -p "$game/SAVEGAME"
cp build/RookVantell build/launcher "$game/"
install -m 755 src/launcher/setup.sh "$game/Setup"
# A first start has no registry key yet: the installer creates it, in a window.
registry="${RV_REGISTRY_FILE:-${XDG_CONFIG_HOME:-$HOME/.config}/velmora/registry.reg}"
grep -qs 'Rook Vantell Demo\]' "$registry" || "$game/Setup"
cd "$game"
if [ "${1:-}" = --launcher ]; then exec ./launcher; fi
exec ./RookVantell "$@"
