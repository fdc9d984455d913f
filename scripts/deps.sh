#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by run.sh and test.sh.
set -euo pipefail

# git lists the files the format check looks at. clang and its runtime build
# the fuzz targets with libFuzzer.
# Fonts: text measured in tests and drawn on screen needs at least one; the
# font tests also need a real oblique face, which fonts-dejavu-core lacks.
pelcor_packages=(git cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgtest-dev libgl-dev fonts-dejavu-core fonts-dejavu-extra clang-format clang libclang-rt-dev)
# remitto-tool's JSON output, and the bash completion its test runs.
pelcor_packages+=(nlohmann-json3-dev bash-completion)
# The install tests: the validators of the desktop files, the MIME database
# and its query tool, man, the .deb tools, and an X server for the
# installed program.
pelcor_packages+=(desktop-file-utils appstream libxml2-utils shared-mime-info xdg-utils
  libfile-mimeinfo-perl man-db dpkg-dev file xvfb xdotool x11-utils)

pelcor_install_deps() {
  local missing=()
  local pkg
  for pkg in "${pelcor_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  echo "Installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# pelcor_build BUILD_DIR [TARGET...]: configures once, then builds.
pelcor_build() {
  local dir="$1"
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$PELCOR_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$dir" -- "$@"
}

# pelcor_check_format: fails, naming the files, when a C++ file of the tree
# differs from the project's .clang-format.
pelcor_check_format() {
  local bad
  bad=$(cd "$PELCOR_ROOT" && git ls-files '*.cpp' '*.h' | while read -r f; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"
  done)
  if [ -n "$bad" ]; then
    echo "These files differ from .clang-format (run clang-format -i on them):" >&2
    echo "$bad" >&2
    return 1
  fi
}
