#!/usr/bin/env bash
# The real game's crash report under a virtual X server. A fault of its own (the RV_CRASH_TEST
# hook), a stack overflow and a SIGSEGV sent from outside each leave "rookerror.log" naming the
# exception and, from the symbol map the build wrote, a source file, function and line; the
# report's box shows, and once it is closed the game ends by the signal.
# Mode "sanitized": the handlers are off, the sanitizers report and no log is written.
# The game plays a copy of the demo's game directory, which is its working directory.
set -u
game=$1 map=$2 src=$3 out=$4 mode=${5:-normal} data=$6
rm -rf "$out" && mkdir -p "$out" && cp -r "$data"/. "$out"/ && cd "$out"
cp "$map" vmap.map
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"Directory"="%s"\n"InWindow"=dword:00000001\n"EasyVer"=dword:00000000\n' "$out" > registry.reg
export RV_REGISTRY_FILE=$out/registry.reg RV_INSTANCE_LOCK=$out/instance.lock
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
pid=
fail() {
  echo "FAIL: $*"
  [ -f rookerror.log ] && { echo "--- rookerror.log"; cat rookerror.log; }
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  exit 1
}

# Waits (up to 30 s) for a window with this exact title and prints its id. The titles are read
# one by one: a search by name misses the box, whose title is typed UTF-8.
find_window() {
  for _ in $(seq 150); do
    for w in $(xdotool search --onlyvisible --maxdepth 1 --class '' 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return 0; }
    done
    sleep 0.2
  done
  return 1
}

# The game, started with the given environment; returns once it has written its report.
start_and_report() {
  rm -f rookerror.log
  env "$@" "$game" > game.out 2> game.err & pid=$!
  for _ in $(seq 150); do
    [ -s rookerror.log ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  fail "no rookerror.log ($*): $(cat game.out game.err)"
}

# OK on the report's box; the game then ends by SIGSEGV (exit status 139).
close_box_and_wait() {
  box=$(find_window 'Rook Vantell: Exception Error') || fail "no report box"
  xdotool key --window "$box" Return
  wait "$pid"; rc=$?
  pid=
  [ $rc -eq 139 ] || fail "exit status $rc after the box, not SIGSEGV"
}

# The line of the report that names file, function and line, checked against the map.
check_symbols() {
  at=$(sed -n 2p rookerror.log) fn=$(sed -n 3p rookerror.log)
  local file_re='^At: (.+)$' function_re='^In Function:   ?([^ ]+),  Line: ([1-9][0-9]*) '
  [[ $at =~ $file_re ]] || fail "no source file"
  grep -qF "Line numbers for ${BASH_REMATCH[1]} segment" vmap.map || fail "file not in the map"
  [[ $fn =~ $function_re ]] || fail "no function or line"
  name=${BASH_REMATCH[1]} line=${BASH_REMATCH[2]}
  grep -qF "$name" vmap.map || fail "function $name not in the map"
  grep -qE " $line 0001:" vmap.map || fail "line $line not in the map"
}

if [ "$mode" = sanitized ]; then
  RV_CRASH_TEST=1 timeout 60 "$game" > game.out 2> game.err; rc=$?
  [ $rc -ne 0 ] || fail "the fault went unnoticed"
  [ -e rookerror.log ] && fail "the crash handler ran under the sanitizers"
  grep -qE 'Sanitizer|runtime error' game.err || fail "no sanitizer report: $(cat game.err)"
  echo "crash smoke test passed (sanitizers)"
  exit 0
fi

# 1. A write through a null pointer in a function of ours names that function and its line.
fault_line=$(grep -n 'the crash test faults here' "$src/src/frame/diagnostics.cpp" | cut -d: -f1)
start_and_report RV_CRASH_TEST=1
check_symbols
grep -qE '^Exception at EIP=\$00[0-9A-F]{6}: \* ACCESS VIOLATION \*$' rookerror.log ||
  fail "first line"
grep -qxF 'At: diagnostics.cpp.o(src/frame/diagnostics.cpp)' rookerror.log || fail "file"
[ "$(sed -n 3p rookerror.log)" = "In Function:   {anonymous}::CrashTestFault,  Line: $fault_line \
while attempting to write memory at \$00000000" ] ||
  fail "function, line and the write to address 0 (expected CrashTestFault, line $fault_line)"
close_box_and_wait

# 2. A stack overflow is reported from the spare signal stack.
start_and_report RV_CRASH_TEST=stack
check_symbols
grep -qE '^Exception at EIP=\$00[0-9A-F]{6}: \* STACK OVERFLOW \*$' rookerror.log ||
  fail "stack overflow"
grep -qF '{anonymous}::CrashTestOverflow,' rookerror.log || fail "the recursing function"
close_box_and_wait

# 3. SIGSEGV sent from outside: an access violation at whatever instruction was running.
rm -f rookerror.log
"$game" > game.out 2> game.err & pid=$!
find_window "Rook Vantell" > /dev/null || fail "no game window: $(kill -0 $pid 2>&1; cat game.out game.err)"
kill -SEGV "$pid"
for _ in $(seq 150); do [ -s rookerror.log ] && break; sleep 0.2; done
[ -s rookerror.log ] || fail "no rookerror.log after SIGSEGV: $(cat game.out game.err)"
grep -qE '^Exception at EIP=\$[0-9A-F]{8,}: \* ACCESS VIOLATION \*$' rookerror.log ||
  fail "first line after SIGSEGV"
check_symbols
[[ $(sed -n 3p rookerror.log) == *' while attempting to read memory at $00000000' ]] ||
  fail "a sent signal reads address 0"
close_box_and_wait
echo "crash smoke test passed"
