#!/usr/bin/env bash
# Starts the game on a virtual X display, lets it run, presses Escape and expects a clean exit.
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/pelto}")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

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
  # Without a window manager the keyboard goes to the window under the pointer.
  xdotool mousemove --window "$win" 10 10
  xdotool windowfocus "$win" 2>/dev/null || true
  # Held over several frames: the game polls the keyboard once per frame.
  xdotool keydown Escape
  sleep 0.3
  xdotool keyup Escape
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then echo "smoke: Escape did not end the game"; kill "$pid"; exit 1; fi
  wait "$pid"
' smoke "$folder" "$game"
echo "smoke: the game opened a window and quit on Escape"
