#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a few seconds from a fresh seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELTO_FUZZ=ON -DPELTO_TESTS=OFF -DPELTO_BENCH=OFF -DPELTO_SDL2=OFF
cmake --build build-fuzz

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
./build-fuzz/fuzz/fuzz_seeds "$corpus"
# The dictionary coder's seeds: "ABABA" plain and coded (with the 128 trailing zeros left off).
mkdir -p "$corpus/dict_decode" "$corpus/dict_roundtrip"
printf '\x05\x00\x00\x00\x20\x90\xa2\x08' > "$corpus/dict_decode/ababa"
printf 'ABABA' > "$corpus/dict_roundtrip/ababa"
for target in png bmp path dict_decode dict_roundtrip; do
  mkdir -p "$corpus/$target"
  echo "fuzzing $target for $seconds s"
  ./build-fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 \
    -print_final_stats=0 "$corpus/$target" 2>&1 | tail -n 3
done
