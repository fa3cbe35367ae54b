#!/usr/bin/env bash
# Game code takes time, randomness and the window only from the kit: outside src/platform no
# C library clock or generator, no sleeping and no SDL.
set -euo pipefail
cd "$(dirname "$0")/.."

pattern='\b(s?rand|time|usleep|nanosleep|sleep|clock|gettimeofday|clock_gettime)[[:space:]]*\(|std::(chrono|random_device|this_thread)|#[[:space:]]*include[[:space:]]*[<"]SDL|\bSDL_'
hits=$(grep -rnE "$pattern" src --include='*.cpp' --include='*.h' | grep -v '^src/platform/' || true)
if [ -n "$hits" ]; then
  echo "game code outside src/platform uses ambient time, randomness or SDL:"
  echo "$hits"
  exit 1
fi
echo "ambient check: game code uses only the kit for time, randomness and the window"
