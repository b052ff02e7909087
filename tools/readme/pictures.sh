#!/usr/bin/env bash
# Makes the README's pictures in docs/images/ from a build (default: build): the office from a
# headless run of the game, and the launcher from a screenshot of its window under a virtual X
# server. Run it again whenever the look of the game or the launcher changes.
#   tools/readme/pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build}" && pwd)
images=$PWD/docs/images
cmake --build "$build" -j"${RV_JOBS:-2}" --target rvheadless rvtool launcher rv_xshot demo_game
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/rvheadless" --game "$build/game" --script tools/readme/office.txt --out "$work/office" --check > /dev/null
# Reduced to 127 colours by the content tool's quantiser, which keeps it well under 200 KB.
"$build/rvtool" pic convert "$work/office/office.png" "$work/office.pbm"
"$build/rvtool" pic convert "$work/office.pbm" "$images/office.png"

# The launcher with an installation (a stand-in game is enough), so that "Start game" is enabled.
mkdir -p "$work/inst" && touch "$work/inst/RookVantell" && chmod +x "$work/inst/RookVantell"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000001\n"EasyVer"=dword:00000000\n' \
  "$work/inst" > "$work/registry.reg"
cat > "$work/launcher.sh" <<SHOT
#!/usr/bin/env bash
"$build/launcher" & pid=\$!
for _ in \$(seq 100); do
  win=\$(xdotool search --name '^Rook Vantell Demo\$' 2> /dev/null | head -n 1)
  [ -n "\$win" ] && break
  sleep 0.2
done
sleep 1
"$build/tests/rv_xshot" "$images/launcher.png" "\$win" > /dev/null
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
