#!/usr/bin/env bash
# Builds and runs every benchmark (Release build in build/), or those whose
# program name matches $1, e.g. scripts/bench.sh Table
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
export QT_QPA_PLATFORM=offscreen
for b in build/benchmarks/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue  # not the autogen folders
  case "$(basename "$b")" in *"${1:-}"*) ;; *) continue ;; esac
  echo "== $(basename "$b")"
  "$b" "${@:2}"
done
