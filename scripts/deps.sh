#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need
# (qt6-svg-dev also renders the icon; xvfb runs the layout tests on X11 too; dpkg-dev's dpkg-shlibdeps finds the package's
# dependencies; desktop-file-utils checks its desktop entry; emscripten,
# node-acorn for its optimiser, nodejs and chromium build and test the
# browser edition).
# Quiet when everything is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-charts-dev qt6-svg-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libxxhash-dev
  fonts-liberation
  xvfb xauth
  dpkg-dev desktop-file-utils
  emscripten node-acorn nodejs chromium
)
# npm comes with some builds of nodejs; Debian's own nodejs needs its package.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
