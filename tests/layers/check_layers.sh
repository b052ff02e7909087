#!/usr/bin/env bash
# Fails when a file of a lower layer includes a header of a higher one: dependencies point down.
# Usage: check_layers.sh SRC_DIR
# Ranks, highest first: frame and session; frontend; world, script, anim and audio; draw and
# resources; platform; platform/host and formats. A file may include its own folder, its peers
# and anything below. frame/configuration.h (the player's settings and the game path) may be read
# everywhere. The host's main functions run the program through WinMain, which host.h declares
# and the start-up code defines.
set -uo pipefail
src=${1:?usage: check_layers.sh SRC_DIR}

rank_of() {
  case $1 in
    frame/* | session/*) echo 6 ;;
    frontend/*) echo 5 ;;
    world/* | script/* | anim/* | audio/*) echo 4 ;;
    draw/* | resources/*) echo 3 ;;
    platform/host/*) echo 1 ;;
    platform/*) echo 2 ;;
    formats/*) echo 1 ;;
    *) echo 0 ;;
  esac
}

status=0
cd "$src" || exit 2
while IFS= read -r file; do
  own=$(rank_of "$file")
  [ "$own" -ge 6 ] && continue
  while IFS= read -r line; do
    header=${line#*\"}
    header=${header%%\"*}
    [ "$header" = frame/configuration.h ] && continue
    theirs=$(rank_of "$header")
    if [ "$theirs" -gt "$own" ]; then
      echo "$file includes $header (a higher layer)"
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find formats platform resources draw audio anim world script frontend \
           -name '*.cpp' -o -name '*.h' | sort)
exit $status
