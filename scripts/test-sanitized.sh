#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitized/ and runs every test there. Leak reports are off: Qt and
# fontconfig keep caches for the life of the process.
set -euo pipefail
PELCOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$PELCOR_ROOT/scripts/deps.sh"

pelcor_install_deps
build="${PELCOR_BUILD_DIR:-$PELCOR_ROOT/build-sanitized}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$PELCOR_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$build"
cd "$build"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure --no-tests=error -j "$(nproc)"
