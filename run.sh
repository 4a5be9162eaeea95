#!/usr/bin/env bash
# Installs what is missing, builds and starts the program; with --web, builds
# the browser edition and serves it on the first free port from 8080.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
if [ "${1:-}" = "--web" ]; then
  ./scripts/build-web.sh
  exec node web/serve.mjs build-web/site 8080
fi
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target slotwise
exec ./build/app/slotwise "$@"
