#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest: once in
# the Release build that run.sh starts, once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, which is where the parsers of outside input earn their keep.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

./scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

# Leak reports from the system's font and GUI libraries are not ours to fix; memory errors are.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFL_SANITIZE=ON -DFL_BUILD_BENCH=OFF
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 600)
