#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# first the normal build, then everything again under AddressSanitizer and
# UndefinedBehaviorSanitizer (benchmarks left out), then the tests of the
# performance logic, whose long runs go on a thread of their own, under
# ThreadSanitizer. Warnings are errors in all three builds. After the normal
# build, the browser edition is built and tested in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLOTWISE_WERROR=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

# The browser edition, held to the normal build's page logic and slotwise-cli.
(cd web && npm ci --no-audit --no-fund --loglevel=error)
./scripts/build-web.sh
(cd web && node --test --test-concurrency=1 --test-timeout=180000 tests/)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DSLOTWISE_SANITIZE=ON -DSLOTWISE_WITH_UI=ON -DSLOTWISE_BENCHMARKS=OFF -DSLOTWISE_WERROR=ON >/dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DSLOTWISE_TSAN=ON -DSLOTWISE_WITH_UI=OFF -DSLOTWISE_BENCHMARKS=OFF -DSLOTWISE_WERROR=ON >/dev/null
cmake --build build-tsan --target perf_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan -L perf --output-on-failure --no-tests=error -j "$jobs"
