#!/usr/bin/env bash
# Remakes one set of golden frames (tests/e2e/golden/SET/) after a deliberate change to the
# screens it shows, the demo data or the route that reaches them:
#   ./scripts/regenerate-goldens.sh SET [BUILD_DIR]     (default: build)
# SET is one of
#   battle    the guard's battle (replays tests/e2e/battle-golden-route.txt)
#   menu      every menu screen (tests/e2e/menu-route.txt)
#   shop      the shop, workshop, catalog, information and item-use screens (tests/e2e/shop-*.txt;
#             the routes' reports are still checked)
#   driving   the timed lap of the test track (tests/e2e/driving-lap.txt)
#   ruins     the ruins' events, the ending and the jukebox (tests/e2e/ruins-*.txt)
#   jump      the jump researcher's items used from the menu and a JUMP point registered and
#             teleported to (tests/e2e/jump-*.txt; the routes' reports are still checked)
#   cave      the cave's floors, the dark room and the fall on the embers (tests/e2e/cave-*.txt;
#             the routes' reports are still checked)
#   arena     the arena's fights, doors and flight (tests/e2e/arena-*.txt; the routes' reports and
#             texts are still checked)
# It builds the end-to-end tests and runs the set's golden test with PELTO_REGENERATE_GOLDENS=1,
# which writes the saved frames over the goldens; look at each new PNG before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 battle|menu|shop|driving|ruins|jump|cave|arena [BUILD_DIR]" >&2
  exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage
set_name=$1
build=${2:-build}
case "$set_name" in
  battle) filter='BattleGoldenTest.*' ;;
  menu) filter='MenuRouteTest.EveryScreenDrawsItsGoldenFrame' ;;
  shop) filter='ShopRouteTest.*' ;;
  driving) filter='DrivingLapTest.*' ;;
  ruins) filter='RuinsRouteTest.*' ;;
  jump) filter='JumpRouteTest.*' ;;
  cave) filter='CaveRouteTest.*' ;;
  arena) filter='ArenaRouteTest.*' ;;
  *) usage ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target e2e_tests
PELTO_REGENERATE_GOLDENS=1 "$build/tests/e2e_tests" --gtest_filter="$filter"
rm -f "tests/e2e/golden/$set_name/"*.actual.png
ls -l "tests/e2e/golden/$set_name/"
