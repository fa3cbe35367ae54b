#!/usr/bin/env bash
# Starts the game in a fresh demo folder on a virtual X display, takes a screenshot with End,
# quits with Escape, and checks the window, the clean exit and the screenshot file.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$build/tools/pelto_demo_data" "$folder"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  cd "$1"
  "$2" & pid=$!
  for _ in $(seq 50); do
    win=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "smoke: no window appeared"; kill "$pid"; exit 1; }
  sleep 1
  kill -0 "$pid" || { echo "smoke: the game ended by itself"; exit 1; }
  # Without a window manager the keyboard goes to the window under the pointer. Keys are held
  # over several frames: the game polls the keyboard once per frame.
  xdotool mousemove --window "$win" 10 10
  for key in End Escape; do
    xdotool keydown "$key"
    sleep 0.3
    xdotool keyup "$key"
    sleep 0.2
  done
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then echo "smoke: Escape did not end the game"; kill "$pid"; exit 1; fi
  wait "$pid"
' smoke "$folder" "$build/pelto"

shots=("$folder"/shot/BRIGHTOWL*.bmp)
[ -f "${shots[0]}" ] || { echo "smoke: End wrote no screenshot"; exit 1; }
size=$(stat -c %s "${shots[0]}")
[ "$size" -eq 230454 ] || { echo "smoke: the screenshot has $size bytes"; exit 1; }
echo "smoke: the game opened a window, saved $(basename "${shots[0]}") and quit on Escape"
