#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game, installs its game directory and plays it
# in a window.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup/deps.sh
rv_install_packages $RV_PACKAGES_BUILD

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"${RV_JOBS:-2}" --target RookVantell
game="$PWD/build/game"
mkdir -p "$game/SAVEGAME"
cp build/RookVantell "$game/"
# A first start has no registry key yet: create it as an installer would, in a window.
registry="${RV_REGISTRY_FILE:-${XDG_CONFIG_HOME:-$HOME/.config}/velmora/registry.reg}"
if ! grep -qs 'Rook Vantell Demo\]' "$registry"; then
  mkdir -p "$(dirname "$registry")"
  [ -s "$registry" ] || printf 'REGEDIT4\n\n' > "$registry"
  printf '[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000001\n"EasyVer"=dword:00000000\n\n' "$game" >> "$registry"
fi
cd "$game"
exec ./RookVantell "$@"
