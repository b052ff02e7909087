#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the normal and the sanitizer configuration and runs
# every test in both. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup/deps.sh
rv_install_packages $RV_PACKAGES_BUILD $RV_PACKAGES_TEST

jobs=${RV_JOBS:-2}
status=0
summaries=""
for config in normal asan; do
  dir=build
  # The generator's own voice: no capture or sound of the tests depends on espeak-ng.
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_DEMO_VOICE=synthetic)
  if [ "$config" = asan ]; then
    dir=build-asan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DRV_SANITIZE=ON -DRV_BUILD_BENCH=OFF -DRV_DEMO_VOICE=synthetic)
  fi
  echo "=== $config build ($dir)"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "=== $config tests"
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$jobs") 2>&1 |
    tee "$dir/ctest.log" || true
  grep -q "100% tests passed" "$dir/ctest.log" || status=1
  summaries="$summaries$config: $(grep -E 'tests passed|tests failed out of' "$dir/ctest.log" | tail -n 1)
"
done

# The fuzz targets need clang's libFuzzer: their own build, a replay of the corpus (the seeds and
# whatever earlier runs found), then a short run.
echo "=== fuzz build (build-fuzz)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_BUILD_FUZZ=ON \
  -DRV_BUILD_SDL=OFF -DRV_BUILD_BENCH=OFF -DRV_DEMO_VOICE=synthetic >/dev/null
fuzz_targets="pak picture unpack sound stream scene macros global_film hero talk credits tools movie
  savegame quickload delta_stream delta_record flx"
cmake --build build-fuzz -j"$jobs" --target $(for t in $fuzz_targets; do echo "${t}_fuzz ${t}_seeds"; done)
for target in $fuzz_targets; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  "build-fuzz/fuzz/${target}_seeds" "$corpus"
  echo "=== fuzz $target (${RV_FUZZ_SECONDS:-15} s)"
  if "build-fuzz/fuzz/${target}_fuzz" -max_total_time="${RV_FUZZ_SECONDS:-15}" -timeout=10 \
      -artifact_prefix="build-fuzz/$target-" "$corpus" >"build-fuzz/${target}_fuzz.log" 2>&1; then
    tail -n 2 "build-fuzz/${target}_fuzz.log"
  else
    tail -n 40 "build-fuzz/${target}_fuzz.log"
    echo "fuzz target $target failed"
    status=1
  fi
done
echo "=== summary"
printf '%s' "$summaries"
if [ $status -ne 0 ]; then echo "SOME TESTS FAILED"; fi
exit $status
