#!/usr/bin/env bash
# Remakes the driving test's golden frames (tests/e2e/golden/driving/) after a deliberate change
# to the driving view, the demo data or the lap that reaches them:
#   ./scripts/regenerate-driving-goldens.sh [BUILD_DIR]     (default: build)
# It builds the end-to-end tests and runs the driving lap test with
# PELTO_REGENERATE_GOLDENS=1, which replays tests/e2e/driving-lap.txt and writes the saved
# frames over the goldens; look at each new PNG before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target e2e_tests
PELTO_REGENERATE_GOLDENS=1 "$build/tests/e2e_tests" --gtest_filter='DrivingLapTest.*'
rm -f tests/e2e/golden/driving/*.actual.png
ls -l tests/e2e/golden/driving/
