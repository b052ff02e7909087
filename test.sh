#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the normal and the sanitizer configuration and runs
# every test in both. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup/deps.sh
rv_install_packages $RV_PACKAGES_BUILD $RV_PACKAGES_TEST

jobs=${RV_JOBS:-2}
status=0
for config in normal asan; do
  dir=build
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  if [ "$config" = asan ]; then
    dir=build-asan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DRV_SANITIZE=ON -DRV_BUILD_BENCH=OFF)
  fi
  echo "=== $config build ($dir)"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "=== $config tests"
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$jobs") || status=1
done
if [ $status -ne 0 ]; then echo "SOME TESTS FAILED"; fi
exit $status
