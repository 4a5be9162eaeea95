#!/usr/bin/env bash
# Builds the browser edition into build-web/site/: index.html, its bundled
# script and styles, the worker and the WebAssembly module. Any static file
# server can serve that folder. Incremental after the first run.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's emscripten runs its optimiser with whichever node is first on PATH;
# a node that is not Debian's own does not look where Debian's node-acorn
# installs the acorn module.
acorn_dir=$(dpkg -L node-acorn 2>/dev/null | grep -m1 -E '/(node_modules|nodejs)/acorn$' || true)
[ -n "$acorn_dir" ] && export NODE_PATH="$(dirname "$acorn_dir")${NODE_PATH:+:$NODE_PATH}"
jobs=${SLOTWISE_JOBS:-$(nproc)}
[ -f build-web/wasm/build.ninja ] ||
  emcmake cmake -S web -B build-web/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLOTWISE_WERROR=ON >/dev/null
cmake --build build-web/wasm -j "$jobs"

(cd web && { [ -d node_modules ] || npm ci --no-audit --no-fund --loglevel=error; })
node web/build.mjs build-web/wasm build-web/site
echo "Built build-web/site"
