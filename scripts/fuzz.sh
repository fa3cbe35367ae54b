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
# A wave table seed: two waves, the second cut short.
{
  for i in $(seq 0 255); do printf "\\x$(printf %02x $(( (i * 7) & 255 )))"; done
  for i in $(seq 0 99); do printf '\x80\x7f'; done
} > "$corpus/org/waves"
# The settings seeds: the first byte picks peconfig.inf (0) or keycast.ini (1).
mkdir -p "$corpus/settings"
printf '\x00PELTO\r\n1 0 0 0 1 1 0 0 0 0 1\r\n' > "$corpus/settings/peconfig"
printf '\x00h -5 +7 99999999999 -2147483648 12x 3\n' > "$corpus/settings/odd_numbers"
{
  printf '\x01\x08\x00\x00\x00\x01\x00\x00\x00\x04\x00\x00\x00\x02\x00\x00\x00'
  printf '\x80\x00\x00\x00\x40\x00\x00\x00\x20\x00\x00\x00\x10\x00\x00\x00'
  printf '\x00\x08\x00\x00\x00\x04\x00\x00'
  for i in $(seq 6); do printf '\x00\x00\x00\x00'; done
  printf '\nnotice'
} > "$corpus/settings/keycast"
printf '\x01\x08\x00\x00\x00\x01\x00\x00\x00\x04\x00\x00\x00\x02\x00\x00\x00\x80\x00' \
  > "$corpus/settings/keycast_cut"
# The save-side seeds: the first byte picks slot summaries (0), event flags of a current (1)
# or older (2) save image, or the package file (3).
mkdir -p "$corpus/save"
{
  printf '\x00'
  for slot in 3 7; do
    printf "\\x0$slot\\x00"
    printf '\x2c\x01\x00\x00\x40\x01\x00\x00\x0a\x00\x00\x00\x14\x00\x00\x00\x10\x0e\x00\x00'
    printf '%-64s%-36s' 'Town' 'line'
    printf '\x01\x00\x02\x00\xff\xff\x00\x00'
    printf '%-32s' 'Hero'
  done
  printf '\xff\xff\x00'
} > "$corpus/save/slots"
{ printf '\x01'; for i in $(seq 300); do printf '\x01\x00\x00\x80'; done; } > "$corpus/save/flags"
{ printf '\x02'; for i in $(seq 161); do printf '\x00\x40\x00\x01'; done; } \
  > "$corpus/save/older_flags"
{ printf '\x03\x00\x00\x01\x00\x01\x00\x20\x20\x10\x00'; printf '%0200d' 0; } > "$corpus/save/package"
# The save image seeds: the first byte picks a decoded image (0) or a whole slot file (1). A
# current image of zeros but the format mark and JUMP point 32 on map 33 at (115, 132), an
# older image of 25,288 zero bytes, and a slot file holding the coded "ABABA" behind the prefix.
mkdir -p "$corpus/save_image"
{
  printf '\x00'
  head -c 96 /dev/zero
  printf '\x01\x32\x00\x00'
  head -c $((22272 + 32 * 72 - 100)) /dev/zero
  printf '\x21\x00\x00\x00\x73\x00\x84\x00'
  head -c $((64 + 4096)) /dev/zero
} > "$corpus/save_image/current"
{ printf '\x00'; head -c 25288 /dev/zero; } > "$corpus/save_image/older"
{
  printf '\x01'
  head -c 766 /dev/zero
  printf '\x05\x00\x00\x00\x20\x90\xa2\x08'
  head -c 128 /dev/zero
} > "$corpus/save_image/slot_file"
# The map seeds are patches over an empty map: a region byte (0 layers, 1 header, 2 records,
# 3 texts), a 24-bit offset into it, a length byte and the bytes. Events 0 and 3 placed, tile
# 600 in the first cell, word 0 of the header 1, the tile-definition name.
mkdir -p "$corpus/map"
printf '\x02\x00\x00\x00\x04\x05\x00\x06\x00\x02\x18\x03\x00\x04\x0a\x00\x0b\x00' > "$corpus/map/events"
printf '\x00\x00\x00\x00\x02\x58\x02\x01\x00\x00\x00\x04\x01\x00\x00\x00\x03\x00\x00\x00\x08town.tdf' \
  > "$corpus/map/tiles_and_text"
# A tile-definition seed, repeated by the target to the file's size: the unused bytes, the
# tileset name and one row of 4 frames at delay 3 with chips 200-207 and a wall.
mkdir -p "$corpus/tiledef"
{
  head -c 128 /dev/zero
  printf 'tiles.png'
  head -c 119 /dev/zero
  printf '\x04\x00\x03\x00\xc8\x00\xc9\x00\xca\x00\xcb\x00\xcc\x00\xcd\x00\xce\x00\xcf\x00\x01\x00'
  head -c 32 /dev/zero
} > "$corpus/tiledef/row"
# The event script seeds: the entry kind byte (0 is kind -1, 2 is kind 1), the event number
# (16 bits, little-endian), the text. A main part with a command and a message, a section
# after a label that "*1" also finds, and a line longer than a slot with CR LF ends.
mkdir -p "$corpus/script"
printf '\x00\x01\x00*1\r\n@48,30\r\nhello\r\n@20,-1,5,7,99999999999\n*2\n' > "$corpus/script/main"
printf '\x02\x01\x00*12\nA\n+1\nB+C\n*1\nmain\n+1\n@11\n*' > "$corpus/script/section"
{ printf '\x00\x07\x00*7\n'; head -c 400 /dev/zero | tr '\0' 'a'; printf '\r\n@1,2'; } \
  > "$corpus/script/long_line"
# The enemy image definition seeds: free text before "---", good rows, rows refused for their
# id, pose count and 40-byte path, and a last row without its ignored word.
mkdir -p "$corpus/enemydef"
printf 'id w h poses path note\r\n---\r\n0 64 48 2 ene\\slime.png a\r\n249 80 80 8 ene\\boss.png b\n' \
  > "$corpus/enemydef/rows"
printf -- '---\n250 10 10 0 ene\\x.png a\n3 10 10 9 ene\\y.png b\n4 10 10 1 %s c\n5 7 7 0 ene\\z.png' \
  "ene\\$(head -c 36 /dev/zero | tr '\0' 'p')" > "$corpus/enemydef/refused"
# Text without "---", a word where a number belongs, and numbers beyond 16 and 32 bits.
printf '0 64 48 2 ene\\slime.png a\n1 8 8 0 ene\\b.png b\n' > "$corpus/enemydef/no_header"
printf -- '---\n1 8 8 0 ene\\a.png a\n2 eight 8 0 ene\\b.png b\n3 8 8 0 ene\\c.png c\n' \
  > "$corpus/enemydef/non_number"
printf -- '---\n1 70000 8 0 ene\\a.png a\n2 8 -40000 0 ene\\b.png b\n99999999999 8 8 0 c d\n' \
  > "$corpus/enemydef/wide_numbers"
# The effect definition seeds, the same kinds: free text before "---" and good rows, rows
# refused for their effect number, frame count, rows and 40-byte name, text without "---", a
# word where a number belongs, and numbers beyond 16 and 32 bits.
mkdir -p "$corpus/effectdef"
printf 'effect frames rows w h file note\r\n---\r\n0 8 2 48 48 fx000.png a\r\n511 16 4 32 32 fx511.png b\n' \
  > "$corpus/effectdef/rows"
printf -- '---\n512 8 2 8 8 a.png a\n-1 8 2 8 8 b.png b\n3 0 1 8 8 c.png c\n4 17 1 8 8 d.png d\n5 8 0 8 8 e.png e\n6 8 2 8 8 %s f\n7 1 1 8 8 g.png' \
  "$(head -c 40 /dev/zero | tr '\0' 'n')" > "$corpus/effectdef/refused"
printf '0 8 2 48 48 fx000.png a\n1 8 2 48 48 fx001.png b\n' > "$corpus/effectdef/no_header"
printf -- '---\n1 8 2 8 8 a.png a\n2 8 two 8 8 b.png b\n3 8 2 8 8 c.png c\n' \
  > "$corpus/effectdef/non_number"
printf -- '---\n1 8 2 70000 8 a.png a\n2 8 40000 8 8 b.png b\n99999999999 8 2 8 8 c d\n4 8 2 8 -99999999999 e f\n' \
  > "$corpus/effectdef/wide_numbers"
for target in png bmp path dict_decode dict_roundtrip wav org sound_list table settings save \
  save_image map tiledef script enemydef effectdef; do
  mkdir -p "$corpus/$target"
  asan=${ASAN_OPTIONS:-}
  case $target in
    # The image readers must refuse an allocation bomb, so a large allocation fails them.
    # ASan's quarantine of freed blocks (256 MB by default) would fill that budget by itself.
    png | bmp)
      limits=(-rss_limit_mb=256 -malloc_limit_mb=256)
      asan="${asan:+$asan:}quarantine_size_mb=32"
      ;;
    *) limits=(-rss_limit_mb=2048) ;;
  esac
  echo "fuzzing $target for $seconds s"
  ASAN_OPTIONS="$asan" ./build-fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" \
    "${limits[@]}" -print_final_stats=0 "$corpus/$target" 2>&1 | tail -n 3
done
