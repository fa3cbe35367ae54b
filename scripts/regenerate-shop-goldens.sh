#!/usr/bin/env bash
# Remakes the golden frames of the shop routes (tests/e2e/golden/shop/) after a deliberate
# change to the shop, workshop, catalog, information or item-use screens, the demo data or the
# scripts that reach them:
#   ./scripts/regenerate-shop-goldens.sh [BUILD_DIR]     (default: build)
# It builds the end-to-end tests and runs the shop route tests with PELTO_REGENERATE_GOLDENS=1,
# which replay tests/e2e/shop-*.txt and write the saved frames over the goldens (the reports
# are still checked); look at each new PNG before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target e2e_tests
PELTO_REGENERATE_GOLDENS=1 "$build/tests/e2e_tests" --gtest_filter='ShopRouteTest.*'
rm -f tests/e2e/golden/shop/*.actual.png
ls -l tests/e2e/golden/shop/
