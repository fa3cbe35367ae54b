#!/usr/bin/env bash
# Installs what is missing, builds the game, writes the demo data folder and starts the game
# in it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target pelto pelto_demo_data
./build/tools/pelto_demo_data demo
cd demo
exec ../build/pelto
