#!/usr/bin/env bash
# Builds the program and the sample Remitto file beside it, then starts the
# program, which works on that file.
set -euo pipefail
PELCOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$PELCOR_ROOT/scripts/deps.sh"

pelcor_install_deps
build="${PELCOR_BUILD_DIR:-$PELCOR_ROOT/build}"
pelcor_build "$build" pelcor-author sample_remitto remitto-tool
exec "$build/bin/pelcor-author" "$@"
