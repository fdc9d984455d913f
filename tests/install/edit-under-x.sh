#!/usr/bin/env bash
# edit-under-x.sh PROGRAM [ARGUMENT...]: run with DISPLAY on an X server of its own. Starts the
# author window, checks its class and icon, replaces the first product's
# author with "Ada Lovelace" as a user types it, and presses Enter (OK).
set -euo pipefail
"$@" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# wait_for WHAT COMMAND...: until COMMAND succeeds, at most ten seconds.
wait_for() {
  local what="$1"
  shift
  local _
  for _ in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "$what" >&2
  exit 1
}

window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Author Customization$' | head -1)" || {
  echo "no author window" >&2
  exit 1
}
wait_for "the window's class is not pelcor-author" \
  bash -c "xprop -id '$window' WM_CLASS | grep -q '\"pelcor-author\"'"
# _NET_WM_ICON holds the icon's pixels once the window has one.
wait_for "the window has no icon" bash -c "xprop -id '$window' _NET_WM_ICON | grep -q 'Icon ('"
# The form shows the product with the author field focused and selected.
wait_for "the window never took the focus" bash -c "xdotool getwindowfocus | grep -qx '$window'"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "Ada Lovelace"
xdotool key Return

wait_for "the program did not end on OK" bash -c "! kill -0 $pid"
trap - EXIT
wait "$pid"
