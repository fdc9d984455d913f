#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitized/ and runs every test there, the random-input test of the
# windows for longer than the normal run does. Then builds the fuzz targets
# with clang's libFuzzer in build-fuzz/ and runs each for a short while
# from its seeds. Leak reports are off for the programs that make a Qt
# application (Qt and fontconfig keep caches for the life of the process);
# the others turn them on for themselves (LEAK_CHECKED in tests/).
#
#   PELCOR_MONKEY_SECONDS  length of the random-input run (default 60)
#   PELCOR_FUZZ_SECONDS    length of each fuzz run (default 30)
#   PELCOR_JOBS            parallel build and test jobs (default: one a core)
set -euo pipefail
PELCOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$PELCOR_ROOT/scripts/deps.sh"

pelcor_install_deps
jobs="${PELCOR_JOBS:-$(nproc)}"
build="${PELCOR_BUILD_DIR:-$PELCOR_ROOT/build-sanitized}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$PELCOR_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$build" -j "$jobs"
(
  cd "$build"
  PELCOR_MONKEY_SECONDS="${PELCOR_MONKEY_SECONDS:-60}" \
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure --no-tests=error -j "$jobs"
)

fuzz_build="${PELCOR_FUZZ_BUILD_DIR:-$PELCOR_ROOT/build-fuzz}"
fuzz_seconds="${PELCOR_FUZZ_SECONDS:-30}"
fuzz_targets=(resource_reader exchange_import range_parser record_decoder)
if [ ! -f "$fuzz_build/build.ninja" ]; then
  cmake -S "$PELCOR_ROOT" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DPELCOR_LIBFUZZER=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
fi
cmake --build "$fuzz_build" -j "$jobs" --target "${fuzz_targets[@]/#/fuzz_}"
for target in "${fuzz_targets[@]}"; do
  # New inputs collect in corpus/NAME; the seeds are only read.
  corpus="$fuzz_build/corpus/$target"
  artifacts="$fuzz_build/artifacts"
  mkdir -p "$corpus" "$artifacts"
  mapfile -t seeds <"$fuzz_build/tests/fuzz/fuzz_$target.seeds"
  echo "Fuzzing $target for $fuzz_seconds s" >&2
  if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$fuzz_build/tests/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$corpus" "${seeds[@]}" >"$fuzz_build/$target.log" 2>&1; then
    tail -n 60 "$fuzz_build/$target.log" >&2
    echo "fuzz target $target failed; the input is in $artifacts (replay: $fuzz_build/tests/fuzz/fuzz_$target FILE)" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$fuzz_build/$target.log" >&2 || true
done
echo "Sanitized tests and fuzz runs passed" >&2
