#!/usr/bin/env bash
# check-install.sh CHECK BUILD_DIR [TEST_PROGRAM...]: installs the build into
# a temporary prefix and checks one side of what is installed there. Every
# check runs with a temporary HOME and XDG folders, so nothing reaches the
# home of the user who runs it.
set -euo pipefail

check="$1"
build="$2"
shift 2

scratch="$(mktemp -d "${TMPDIR:-/tmp}/pelcor-install-test-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Desktop sessions make xdg-mime ask their own tools; ours asks the
# shared-mime-info database it is given.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

prefix="$scratch/prefix"
app_id="com.pelcor.author"
mime_type="application/x-pelcor-product-entry"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
  done
}

# with_x_server COMMAND...: runs COMMAND with DISPLAY on an X server of its
# own, which takes the first free display itself (-displayfd), so parallel
# runs never race for one.
with_x_server() {
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" 2>"$scratch/xvfb.log" &
  local server=$!
  local _
  for _ in $(seq 100); do
    grep -q '^[0-9]' "$scratch/display" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    sleep 0.1
  done
  local status=0
  # On that server only, even when run from a Wayland session.
  env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE QT_QPA_PLATFORM=xcb \
    DISPLAY=":$(head -1 "$scratch/display")" "$@" || status=$?
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  return $status
}

install_prefix() {
  cmake --install "$build" --prefix "$prefix" >/dev/null
}

# A copy of the sample Remitto file that the build makes.
sample_remitto() {
  local copy="$1"
  [ -f "$build/bin/Remitto" ] || fail "the build made no sample Remitto file"
  cp "$build/bin/Remitto" "$copy"
  chmod u+w "$copy"
}

check_layout() {
  install_prefix
  local file
  for file in \
    bin/pelcor-author bin/remitto-tool \
    "share/applications/$app_id.desktop" \
    "share/icons/hicolor/scalable/apps/$app_id.svg" \
    "share/mime/packages/$app_id.xml" \
    "share/metainfo/$app_id.metainfo.xml" \
    share/man/man1/pelcor-author.1 share/man/man1/remitto-tool.1 \
    share/bash-completion/completions/remitto-tool \
    share/doc/pelcor-author/copyright; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
  done
  [ -x "$prefix/bin/pelcor-author" ] && [ -x "$prefix/bin/remitto-tool" ] \
    || fail "the programs are not executable"
  # Nothing of the build tree is installed with them.
  if find "$prefix" -name '*.a' -o -name '*_tests' | grep -q .; then
    fail "libraries or test programs are installed"
  fi
}

check_desktop() {
  need desktop-file-validate
  install_prefix
  local entry="$prefix/share/applications/$app_id.desktop"
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
  grep -qx 'Exec=pelcor-author %f' "$entry" || fail "Exec is not 'pelcor-author %f'"
  grep -q "^MimeType=.*$mime_type;" "$entry" || fail "MimeType does not name $mime_type"
  grep -qx "Icon=$app_id" "$entry" || fail "Icon is not $app_id"
  # The icon it names is an SVG drawing.
  xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" \
    || fail "the icon is not well-formed XML"
  grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" || fail "the icon is no SVG"
}

check_appstream() {
  need appstreamcli
  install_prefix
  local metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
  appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli refuses $metainfo"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch the installed desktop entry"
  grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"
  grep -q "<mediatype>$mime_type</mediatype>" "$metainfo" || fail "the metainfo does not name $mime_type"
}

check_mime() {
  need xmllint update-mime-database xdg-mime mimetype
  install_prefix
  local package="$prefix/share/mime/packages/$app_id.xml"
  xmllint --noout "$package" || fail "$package is not well-formed"
  # The installed type, as a user's own database holds it.
  mkdir -p "$XDG_DATA_HOME/mime/packages"
  cp "$package" "$XDG_DATA_HOME/mime/packages/"
  update-mime-database "$XDG_DATA_HOME/mime" 2>"$scratch/update.err" \
    || fail "update-mime-database refuses the package: $(cat "$scratch/update.err")"
  if grep -q "$app_id" "$scratch/update.err"; then
    fail "update-mime-database warns about the package: $(cat "$scratch/update.err")"
  fi

  # A file exported by the installed tool under the name the Export panel
  # proposes, which has no extension; a hand-written entry that starts with
  # its Begin line; a file named with the type's extension; plain text.
  local remitto="$scratch/Remitto"
  sample_remitto "$remitto"
  local exported="$scratch/Exported Product Entry"
  "$prefix/bin/remitto-tool" export "$remitto" 0 "$exported"
  printf 'ProductEntry Begin: \nProductEntry Name: Hand Made\nProductEntry End: \n' >"$scratch/hand-written"
  printf 'Notes\n' >"$scratch/notes.productentry"
  printf 'ProductEntry is mentioned here\nand nothing begins.\n' >"$scratch/notes"

  local row file expected actual
  while IFS='|' read -r file expected; do
    actual="$(xdg-mime query filetype "$scratch/$file")"
    [ "$actual" = "$expected" ] || fail "'$file' is recognised as '$actual', not '$expected'"
  done <<ROWS
Exported Product Entry|$mime_type
hand-written|$mime_type
notes.productentry|$mime_type
notes|text/plain
ROWS
}

check_man() {
  need man lexgrog
  install_prefix
  local page out
  for page in pelcor-author remitto-tool; do
    local file="$prefix/share/man/man1/$page.1"
    out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)"
    [ -z "$out" ] || fail "man warns about $page.1: $out"
    lexgrog "$file" | grep -q "\"$page - " || fail "$page.1 has no NAME line for $page"
    # The installed man finds it by name.
    MANPATH="$prefix/share/man" man -w "$page" >/dev/null || fail "man does not find $page"
  done

  # Every option that pelcor-author --help names is described, and every
  # command that remitto-tool --help lists has an entry of its own.
  local option
  for option in $("$prefix/bin/pelcor-author" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$prefix/share/man/man1/pelcor-author.1" \
      || fail "pelcor-author --help names '$option', which its man page does not describe"
  done
  local described command
  described="$(sed -n '/^\.TP/{n;s/\\f[BIR]//g;s/^\.[BIR]*  *//;s/^"//;s/[ "|].*//;p}' \
    "$prefix/share/man/man1/remitto-tool.1")"
  for command in $("$prefix/bin/remitto-tool" --help | sed -n 's/^  remitto-tool \([a-z][a-z-]*\).*/\1/p'); do
    grep -qx -- "$command" <<<"$described" \
      || fail "remitto-tool --help lists '$command', which its man page does not describe"
  done
}

check_programs() {
  need Xvfb xdotool xprop
  install_prefix
  local tool="$prefix/bin/remitto-tool"
  local remitto="$scratch/Remitto"
  sample_remitto "$remitto"

  # The installed tool on its own: a round trip through the exchange format.
  local before
  before="$("$tool" products "$remitto" | wc -l)"
  "$tool" export "$remitto" 1 "$scratch/entry"
  "$tool" import "$remitto" "$scratch/entry"
  [ "$("$tool" products "$remitto" | wc -l)" -eq $((before + 1)) ] \
    || fail "the installed remitto-tool did not import its own export"

  # What both say without a window.
  local version out status
  version="$(sed -n 's/^#define PELCOR_VERSION "\(.*\)"$/\1/p' "$build/generated/PelcorVersion.h")"
  [ "$("$tool" --version)" = "remitto-tool $version" ] || fail "remitto-tool --version is not $version"
  [ "$("$prefix/bin/pelcor-author" --version)" = "pelcor-author $version" ] \
    || fail "pelcor-author --version is not $version"
  "$prefix/bin/pelcor-author" --help | grep -q -- '--remitto' || fail "pelcor-author --help names no --remitto"
  status=0
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/pelcor-author" 2>&1)" || status=$?
  [ "$status" -eq 1 ] && [ "$out" = "pelcor-author: no graphical display (DISPLAY or WAYLAND_DISPLAY is not set)" ] \
    || fail "without a display pelcor-author said '$out' and exited with $status"
  status=0
  out="$("$prefix/bin/pelcor-author" --no-such-option 2>&1)" || status=$?
  [ "$status" -eq 2 ] && [ "$(wc -l <<<"$out")" -eq 1 ] \
    || fail "a usage error gave status $status and '$out'"

  # The installed program on a real X server, on a Remitto file of the
  # user's: its window comes up with the installed icon, and an edit and OK
  # reach the file.
  mkdir "$HOME/work"
  cp "$remitto" "$HOME/work/Remitto"
  with_x_server bash "$(dirname "${BASH_SOURCE[0]}")/edit-under-x.sh" \
    "$prefix/bin/pelcor-author" --remitto "$HOME/work/Remitto" \
    || fail "the installed pelcor-author did not come up and store an edit"
  local author
  author="$("$tool" products "$HOME/work/Remitto" | head -1 | cut -f3)"
  [ "$author" = "Ada Lovelace" ] || fail "the edit did not reach the Remitto file (author '$author')"
}

# Each test program run with HOME pointing at an empty folder leaves it empty.
check_home() {
  local home="$scratch/watched-home"
  mkdir "$home"
  local program
  for program in "$@"; do
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
      HOME="$home" QT_QPA_PLATFORM=offscreen "$program" >/dev/null 2>&1 || true
    if [ -n "$(ls -A "$home")" ]; then
      fail "$(basename "$program") wrote into the home folder: $(cd "$home" && find . -type f | head -5)"
    fi
  done
}

check_deb() {
  need cpack dpkg-deb dpkg-shlibdeps
  (cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/deb" >"$scratch/cpack.log" 2>&1) \
    || fail "cpack failed: $(tail -5 "$scratch/cpack.log")"
  local deb
  deb="$(ls "$scratch"/deb/pelcor-author_*.deb 2>/dev/null | head -1)"
  [ -n "$deb" ] || fail "cpack made no pelcor-author_*.deb"
  local depends
  depends="$(dpkg-deb -f "$deb" Depends)"
  local library
  for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6; do
    [[ "$depends" == *"$library "* || "$depends" == *"$library," || "$depends" == *"$library" ]] \
      || fail "the package does not depend on $library: $depends"
  done
  dpkg-deb -c "$deb" >"$scratch/contents"
  local file
  for file in ./usr/bin/pelcor-author ./usr/bin/remitto-tool \
    "./usr/share/applications/$app_id.desktop" "./usr/share/mime/packages/$app_id.xml" \
    "./usr/share/metainfo/$app_id.metainfo.xml" ./usr/share/man/man1/pelcor-author.1; do
    grep -q " $file\$" "$scratch/contents" || fail "the package lacks $file"
  done
}

case "$check" in
  layout | desktop | appstream | mime | man | programs | home | deb) "check_$check" "$@" ;;
  *) fail "unknown check $check" ;;
esac
