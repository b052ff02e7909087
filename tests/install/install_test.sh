#!/usr/bin/env bash
# An installation into a staging folder (DESTDIR) under a prefix: the layout, the menu entry and
# the AppStream file pass their validators, the icons have their sizes, the wrapper runs Setup
# the first time and starts the game; the uninstall target then leaves the prefix empty.
# The build's own install_manifest.txt is put back afterwards.
set -u
build=$1 out=$2
rm -rf "$out" && mkdir -p "$out" && cd "$out"
stage=$out/stage prefix=/opt/rookvantell
root=$stage$prefix
manifest=$build/install_manifest.txt
[ -e "$manifest" ] && cp "$manifest" "$out/manifest.saved"
restore() { if [ -e "$out/manifest.saved" ]; then cp "$out/manifest.saved" "$manifest"; else rm -f "$manifest"; fi; }
trap restore EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR=$stage cmake --install "$build" --prefix "$prefix" > install.log 2>&1 ||
  { cat install.log; echo "FAIL: the install failed"; exit 1; }
game=$root/share/rookvantell/game
for f in bin/rookvantell share/applications/rookvantell.desktop \
         share/metainfo/rookvantell.metainfo.xml share/rookvantell/game/Setup; do
  [ -e "$root/$f" ] || fail "$f was not installed"
done
[ -x "$root/bin/rookvantell" ] || fail "bin/rookvantell cannot be run"
[ -e "$build/RookVantell" ] && { [ -x "$game/RookVantell" ] || fail "no RookVantell in the game folder"; }
[ -e "$build/launcher" ] && { [ -x "$game/launcher" ] || fail "no launcher in the game folder"; }
ls "$game"/*.PAK > /dev/null 2>&1 || ls "$game" | grep -qi '\.pak$' || fail "no archives in the game folder"

# PNG width and height: big-endian words at bytes 16 and 20.
for size in 16 32 48 64 128 256; do
  icon=$root/share/icons/hicolor/${size}x$size/apps/rookvantell.png
  [ -e "$icon" ] || { fail "no ${size}x$size icon"; continue; }
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$dims" = "$size $size" ] || fail "the ${size}x$size icon is $dims"
done

desktop-file-validate "$root/share/applications/rookvantell.desktop" > validate.log 2>&1 ||
  fail "desktop-file-validate: $(cat validate.log)"
[ -s validate.log ] && fail "desktop-file-validate: $(cat validate.log)"
appstreamcli validate --no-net "$root/share/metainfo/rookvantell.metainfo.xml" > appstream.log 2>&1 ||
  fail "appstreamcli validate: $(cat appstream.log)"

# The wrapper: the game's version without a registry write, then a first start that runs Setup.
if [ -e "$game/RookVantell" ]; then
  export RV_REGISTRY_FILE=$out/registry.reg RV_INSTANCE_LOCK=$out/instance.lock
  export ASAN_OPTIONS=detect_leaks=0
  "$root/bin/rookvantell" --play --version > version.txt 2>&1 || fail "--play --version: $(cat version.txt)"
  grep -q '^RookVantell [0-9]' version.txt || fail "--play --version printed $(cat version.txt)"
  [ -e "$RV_REGISTRY_FILE" ] && fail "--play --version wrote the registry file"
  "$root/bin/rookvantell" --play --scale 0 > first.txt 2>&1; rc=$?
  [ $rc -eq 2 ] || fail "--play --scale 0: exit code $rc: $(cat first.txt)"
  grep -qF "\"Directory\"=\"$(cd "$game" && pwd -P)\"" "$RV_REGISTRY_FILE" 2> /dev/null ||
    fail "the first start did not run Setup: $(cat "$RV_REGISTRY_FILE" 2>&1)"
fi
"$root/bin/rookvantell" --bogus > bogus.txt 2>&1; rc=$?
[ $rc -eq 2 ] || fail "rookvantell --bogus: exit code $rc"

DESTDIR=$stage cmake --build "$build" --target uninstall > uninstall.log 2>&1 || fail "uninstall: $(cat uninstall.log)"
[ -d "$root" ] || fail "the uninstall removed the prefix itself"
left=$(cd "$root" 2> /dev/null && find . -mindepth 1 | head -n 20)
[ -z "$left" ] && [ "$(find "$root" -mindepth 1 | wc -l)" -eq 0 ] || fail "left behind: $left"
[ $failures -eq 0 ] || exit 1
echo "install test passed"
