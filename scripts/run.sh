#!/usr/bin/env bash
# Builds the program and the sample Remitto file beside it, then starts the
# program on that file.
set -euo pipefail
PELCOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$PELCOR_ROOT/scripts/deps.sh"

pelcor_install_deps
build="${PELCOR_BUILD_DIR:-$PELCOR_ROOT/build}"
pelcor_build "$build"

program="$build/bin/pelcor-author"
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Built the platform layer, the product data and remitto-tool; the sample"
echo "Remitto file is $build/bin/Remitto. The author window is not part of this"
echo "build yet, so there is no program to start: inspect the sample with"
echo "  $build/bin/remitto-tool resources $build/bin/Remitto"
