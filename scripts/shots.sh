#!/usr/bin/env bash
# Builds slotwise_shots and writes every picture of the window into a folder
# (shots/ at the top of the tree unless given), or only the scenes named after it:
#   scripts/shots.sh [FOLDER [SCENE...]]
# Under Xvfb when xvfb-run is there (the popups are windows of their own and
# show in a grab of the screen), else on Qt's offscreen platform.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$(realpath -m "${1:-$root/shots}")
[ $# -gt 0 ] && shift
cd "$root"
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target slotwise_shots
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/slotwise_shots "$folder" "$@"
else
  QT_QPA_PLATFORM="offscreen:configfile=$root/tests/ui/OffscreenScreen.json" build/tools/slotwise_shots "$folder" "$@"
fi
echo "pictures in $folder/"
