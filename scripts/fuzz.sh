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
# A WAV seed: 8-bit mono at 22,050 Hz, four samples.
mkdir -p "$corpus/wav"
printf 'RIFF\x28\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x22\x56\x00\x00\x01\x00\x08\x00data\x04\x00\x00\x00\x80\xff\x80\x00' > "$corpus/wav/tone"
# An Org seed: 16 tracks of one note each, and a drum sample seed in the fixed 58-byte layout.
mkdir -p "$corpus/org"
{
  printf 'Org-02\x64\x00\x04\x08\x00\x00\x00\x00\x00\x01\x00\x00'
  for t in $(seq 16); do printf '\xe8\x03\x00\x00\x01\x00'; done
  for t in $(seq 16); do printf '\x00\x00\x00\x00\x30\x04\x64\x06'; done
} > "$corpus/org/song"
printf 'RIFF\x34\x00\x00\x00WAVEfmt \x12\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x22\x56\x00\x00\x01\x00\x08\x00\x00\x00fact\x04\x00\x00\x00\x04\x00\x00\x00data\x04\x00\x00\x00\x80\xff\x80\x00' > "$corpus/org/drum"
# A song list seed: two rows, one with Windows line ends.
mkdir -p "$corpus/sound_list"
printf '0,Org\\field.org,field\r\n1,wav\\se001.wav,x\n' > "$corpus/sound_list/rows"
# The table seeds: the first byte picks items (0), map names (1), enemies (2), parties (3) or
# recipes (4).
mkdir -p "$corpus/table"
printf '\x00id name\n---\n0 A a -1 5 0 1\n1 B b 999 7\n' > "$corpus/table/items"
printf '\x017 town.map x\n600 far.map y\n' > "$corpus/table/maps"
printf '\x02---\n3 E 1 2 3\n800 F 1\n' > "$corpus/table/enemies"
printf '\x03---\n0 1 2 3\n512 1\n' > "$corpus/table/parties"
printf '\x041 0 1 2\n5 255 256 -2\n' > "$corpus/table/recipes"
for target in png bmp path dict_decode dict_roundtrip wav org sound_list table; do
  mkdir -p "$corpus/$target"
  echo "fuzzing $target for $seconds s"
  ./build-fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 \
    -print_final_stats=0 "$corpus/$target" 2>&1 | tail -n 3
done
