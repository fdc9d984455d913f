#!/usr/bin/env bash
# docs/make-screenshot.sh [BUILD_DIR]: photographs the author window of the
# real program on a fresh copy of the sample Remitto file, in an X server of
# its own, into docs/author-window.png (the README's picture and the
# AppStream screenshot). Needs xvfb, xauth, xdotool and imagemagick.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
output="$root/docs/author-window.png"

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || {
    echo "make-screenshot: $tool is missing (apt-get install xvfb xauth xdotool imagemagick)" >&2
    exit 1
  }
done
[ -x "$build/bin/pelcor-author" ] && [ -x "$build/bin/remitto-tool" ] || {
  echo "make-screenshot: build the program first (bash scripts/run.sh, or cmake --build $build)" >&2
  exit 1
}

scratch="$(mktemp -d "${TMPDIR:-/tmp}/pelcor-screenshot-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

# A fresh sample as the build makes it, never the copy in the build that
# may hold a user's edits.
cmake -DTOOL="$build/bin/remitto-tool" -DSAMPLES="$root/samples" -DOUTPUT="$scratch/Remitto" \
  -P "$root/samples/MakeRemitto.cmake"

cat >"$scratch/shoot.sh" <<'SHOOT'
set -euo pipefail
"$1" --remitto "$2" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Author Customization$' | head -1)"
# Until the form shows the product and its field has the focus.
for _ in $(seq 100); do
  [ "$(xdotool getwindowfocus)" = "$window" ] && break
  sleep 0.1
done
sleep 0.5
import -window "$window" "$3"
SHOOT
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  bash "$scratch/shoot.sh" "$build/bin/pelcor-author" "$scratch/Remitto" "$scratch/shot.png"
# A small file for the repository: no metadata, the best PNG compression.
convert "$scratch/shot.png" -strip -define png:compression-level=9 "$output"
echo "wrote $output" >&2
