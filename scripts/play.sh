#!/usr/bin/env bash
# Installs what is missing, builds the game, makes the demo data folder and starts the game
# in it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target pelto
mkdir -p demo
cd demo
exec ../build/pelto
