#!/bin/sh
# The installer that ships beside the launcher as "Setup": it makes the folder it lies in the
# game's installation folder in the registry file that the game and the launcher read. A new key
# starts in a window; an existing key keeps its other values.
set -eu
dir=$(cd "$(dirname "$0")" && pwd -P)
registry=${RV_REGISTRY_FILE:-${XDG_CONFIG_HOME:-$HOME/.config}/velmora/registry.reg}
mkdir -p "$(dirname "$registry")"
[ -s "$registry" ] || printf 'REGEDIT4\n\n' > "$registry"
tmp="$registry.setup.$$"
# ENVIRON, not -v: awk would read backslashes in the folder name as escapes.
RV_DIR=$dir awk '
  function directory(  d) {
    d = ENVIRON["RV_DIR"]
    gsub(/\\/, "\\\\", d)
    gsub(/"/, "\\\"", d)
    return "\"Directory\"=\"" d "\""
  }
  { line = $0; sub(/\r$/, "", line) }
  line ~ /^\[/ { inKey = tolower(line) == tolower("[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]") }
  inKey && tolower(line) ~ /^"directory"=/ { next }
  { print; blank = line == "" }
  inKey && line ~ /^\[/ { print directory(); found = 1 }
  END {
    if (found) exit
    if (!blank) print ""
    printf "[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n%s\n\"InWindow\"=dword:00000001\n\"EasyVer\"=dword:00000000\n", directory()
  }
' "$registry" > "$tmp"
mv "$tmp" "$registry"
