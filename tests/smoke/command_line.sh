#!/usr/bin/env bash
# The command lines of the game and the launcher: each case's exit code, where its text goes,
# and that none of them opens a window or touches the registry file or the instance lock.
set -u
game=$1 launcher=$2 out=$3
rm -rf "$out" && mkdir -p "$out" && cd "$out"
registry=$out/registry.reg
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000001\n' "$out" > "$registry"
touch -d '2001-05-17 10:05:00' "$registry"
before=$(stat -c '%Y %s' "$registry")
export RV_REGISTRY_FILE=$registry RV_INSTANCE_LOCK=$out/instance.lock ASAN_OPTIONS=detect_leaks=0
unset DISPLAY WAYLAND_DISPLAY  # a window could not open: any attempt shows as a failure
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# program | arguments | exit code | lines on stdout (a pattern of the first) | lines on stderr
cases=(
  "$game|--help|0|^Usage: RookVantell|0"
  "$game|--version|0|^RookVantell [0-9]+\.[0-9]+\.[0-9]+( \(git [0-9a-f]+\))?$|0"
  "$game|--scale 0|2||1"
  "$game|--scale 9|2||1"
  "$game|--scale abc|2||1"
  "$game|--scale -3|2||1"
  "$game|--scale|2||1"
  "$game|--bogus|2||usage"
  "$game|--window --bogus|2||usage"
  "$game|--scale 2 --fullscreen --help|0|^Usage: RookVantell|0"
  "$launcher|--help|0|^Usage: launcher|0"
  "$launcher|--version|0|^launcher [0-9]+\.[0-9]+\.[0-9]+|0"
  "$launcher|--fullscreen|2||usage"
)
for c in "${cases[@]}"; do
  IFS='|' read -r program args code pattern errlines <<< "$c"
  [ -x "$program" ] || continue
  name="$(basename "$program") $args"
  # shellcheck disable=SC2086
  timeout 10 "$program" $args > stdout.txt 2> stderr.txt; rc=$?
  [ $rc -eq "$code" ] || fail "$name: exit code $rc, not $code: $(cat stderr.txt)"
  if [ -n "$pattern" ]; then
    head -n 1 stdout.txt | grep -Eq "$pattern" || fail "$name: stdout: $(cat stdout.txt)"
  else
    [ -s stdout.txt ] && fail "$name: printed on stdout: $(cat stdout.txt)"
  fi
  case $errlines in
    0) [ -s stderr.txt ] && fail "$name: printed on stderr: $(cat stderr.txt)" ;;
    1) [ "$(wc -l < stderr.txt)" -eq 1 ] || fail "$name: not one line on stderr: $(cat stderr.txt)" ;;
    usage)
      head -n 1 stderr.txt | grep -q -- "${args##* }" || fail "$name: the first line names nothing"
      grep -q '^Usage: ' stderr.txt || fail "$name: no usage on stderr" ;;
  esac
  grep -q -- '--crash-box' stdout.txt stderr.txt && fail "$name: shows the crash box's option"
  [ "$(stat -c '%Y %s' "$registry")" = "$before" ] || fail "$name: the registry file changed"
  [ -e "$out/instance.lock" ] && fail "$name: took the instance lock"
  ls "$out"/registry.reg.* > /dev/null 2>&1 && fail "$name: left a registry file beside"
done
[ $failures -eq 0 ] || exit 1
echo "command line test passed"
