#!/usr/bin/env bash
# Makes the README's pictures in docs/images/ from a build (default: build): the office from a
# headless run of the game, and the launcher from a screenshot of its window under a virtual X
# server. Run it again whenever the look of the game or the launcher changes.
#   tools/readme/pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
images=$PWD/docs/images
cmake --build "$build" -j"${RV_JOBS:-2}" --target rvheadless launcher rv_xshot demo_game
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/rvheadless" --game "$build/game" --script tools/readme/office.txt --out "$work/office" > /dev/null
cp "$work/office/office.png" "$images/office.png"

# The launcher with the demo installed, so that "Start game" is enabled.
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000001\n"EasyVer"=dword:00000000\n' \
  "$(cd "$build/game" && pwd -P)" > "$work/registry.reg"
cat > "$work/launcher.sh" <<SHOT
#!/usr/bin/env bash
"$PWD/$build/launcher" & pid=\$!
for _ in \$(seq 100); do
  win=\$(xdotool search --name '^Rook Vantell Demo\$' 2> /dev/null | head -n 1)
  [ -n "\$win" ] && break
  sleep 0.2
done
sleep 1
"$PWD/$build/rv_xshot" "$images/launcher.png" "\$win" > /dev/null
kill \$pid
SHOT
chmod +x "$work/launcher.sh"
RV_REGISTRY_FILE=$work/registry.reg xvfb-run --auto-servernum --server-args "-screen 0 1024x768x24" \
  "$work/launcher.sh"
for picture in office launcher; do
  size=$(stat -c %s "$images/$picture.png")
  echo "docs/images/$picture.png: $size bytes"
  [ "$size" -lt 204800 ] || { echo "docs/images/$picture.png is over 200 KB"; exit 1; }
done
