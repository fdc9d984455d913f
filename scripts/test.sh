#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
PELCOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$PELCOR_ROOT/scripts/deps.sh"

pelcor_install_deps
pelcor_check_format
build="${PELCOR_BUILD_DIR:-$PELCOR_ROOT/build}"
pelcor_build "$build"
cd "$build"
ctest --output-on-failure --no-tests=error -j "$(nproc)"
