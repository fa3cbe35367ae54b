#!/usr/bin/env bash
# Runs the real game on a virtual X display of 1920x1080, each case in a fresh demo folder:
#  1. without a window manager: a window opens; keys tapped quicker than a frame are seen: the
#     title's KEY_CAST screen (which sleeps while it waits, using next to no processor time)
#     takes six keys and Tab, End saves a screenshot and Escape quits cleanly; the frames
#     kept their period (the last 400, as AppLog.txt's closing line gives them);
#  2. under openbox: another window takes the focus and the game stands still (its frame
#     count, which AppLog.txt names where it waits and where it ends, stops, and it uses next
#     to no processor time) while its music plays on; given the focus back, it goes on;
#  3. in full screen: the screen shows every pixel of the game's frame as a 4x4 square,
#     centred on black.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

if [ "${2:-}" != "--on-display" ]; then
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' EXIT
  xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$build" --on-display "$folder"
  exit
fi
folder=$3
scripts=$(pwd)/scripts

fail() {
  echo "smoke: $*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  exit 1
}

# A demo folder whose settings file holds the given slots.
demo_folder() {
  "$build/tools/pelto_demo_data" "$1"
  printf 'PECONFIG\n%s\n' "$2" >"$1/system/peconfig.inf"
}

# Starts the game in the folder; sets pid and win.
start_game() {
  (cd "$1" && exec "$build/pelto") &
  pid=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window appeared"
  sleep 1
  kill -0 "$pid" || fail "the game ended by itself"
  # SDL may have replaced the first window it made (a renderer it could not use): the one
  # that stays is the game's.
  win=$(xdotool search --pid "$pid" 2>/dev/null | tail -n 1 || true)
  [ -n "$win" ] || fail "the game's window went away"
}

# Keys are held over several frames: the game polls the keyboard once per frame.
press() {
  xdotool keydown "$1"
  sleep 0.3
  xdotool keyup "$1"
  sleep 0.2
}

# A key tapped, down and up at once, as a quick player does: the game sees it at its next
# frame however short the tap.
tap() {
  xdotool key "$1"
  sleep 0.3
}

# Escape held, or tapped with "tap".
quit_game() {
  if [ "${1:-}" = tap ]; then tap Escape; else press Escape; fi
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "Escape did not end the game"
  wait "$pid" || fail "the game ended with status $?"
  pid=""
}

# Processor time the game has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

# ---- 1. no window manager -----------------------------------------------------------------
demo_folder "$folder/plain" "1 1 1 1 1 0 0 0 0 0 0 0 0"
start_game "$folder/plain"
# Without a window manager the keyboard goes to the window under the pointer.
xdotool mousemove --window "$win" 10 10
# The title's menu (○ is X), from CONTINUE down to KEY_CAST, ○.
tap x
tap Down
tap x
sleep 1
ticks=$(cpu_ticks)
sleep 2
ticks=$(($(cpu_ticks) - ticks))
# Out of 200 ticks in 2 s: polling without a pause took all of one core.
[ "$ticks" -le 10 ] || fail "the key-cast screen used $ticks clock ticks of processor time in 2 s"
# ○ × □ △ R L, each after the screen's 700 ms pause, then Tab back to the title.
for key in z x c a s d; do
  tap "$key"
  sleep 0.7
done
tap Tab
masks=$(od -An -v -tx4 -j16 -N24 "$folder/plain/keycast.ini" 2>/dev/null | tr -s ' \n' ' ')
[ "$masks" = " 00000010 00000020 00000040 00000080 00000100 00000200 " ] ||
  fail "keycast.ini holds the masks${masks:- (none)}, not Z X C A S D"
# The title runs for more than 400 frames before End and Escape.
sleep 15
tap End
quit_game tap
shots=("$folder"/plain/shot/BRIGHTOWL*.bmp)
[ -f "${shots[0]}" ] || fail "End wrote no screenshot"
size=$(stat -c %s "${shots[0]}")
[ "$size" -eq 230454 ] || fail "the screenshot has $size bytes"
pace=$(sed -n 's/^[0-9]*: ended after [0-9]* frames; the last 400 at \([0-9.]*\) ms a frame$/\1/p' \
  "$folder/plain/AppLog.txt")
[ -n "$pace" ] || fail "AppLog.txt does not tell the pace of 400 frames: $(cat "$folder/plain/AppLog.txt")"
awk -v p="$pace" 'BEGIN { exit !(p <= 36) }' || fail "frames came $pace ms apart, more than 36"
echo "smoke: the game opened a window; its key-cast screen used $ticks clock ticks in 2 s while" \
  "it waited and took six tapped keys; tapped End saved $(basename "${shots[0]}") and tapped" \
  "Escape quit; the last 400 frames came $pace ms apart"

# ---- 2. the focus, under a window manager -------------------------------------------------
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

# Windowed, and pacing by busy waiting, the way that would spin hardest if it did not wait.
demo_folder "$folder/focus" "1 1 1 1 0 0 0 0 0 0 1 0 0"
audio=$folder/focus/audio.raw
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio
start_game "$folder/focus"
[ "$(xdotool getactivewindow)" = "$win" ] || fail "the window manager did not give the game the focus"
press o  # the driving test and its music
xmessage -geometry 300x100+0+0 "another window" 2>/dev/null &
other=$!
for _ in $(seq 50); do
  [ "$(xdotool getactivewindow)" != "$win" ] && break
  sleep 0.1
done
[ "$(xdotool getactivewindow)" != "$win" ] || fail "the other window did not take the focus"
# SDL passes a focus change on after a short delay.
sleep 0.5
ticks=$(cpu_ticks)
bytes=$(stat -c %s "$audio")
sleep 2
ticks=$(($(cpu_ticks) - ticks))
written=$(($(stat -c %s "$audio") - bytes))
# Out of 200 ticks in 2 s: spinning would take nearly all of them.
[ "$ticks" -le 20 ] || fail "without the focus the game used $ticks clock ticks of processor time in 2 s"
[ "$written" -ge 88200 ] || fail "without the focus the sound stopped: $written bytes in 2 s"
cmp -s <(tail -c +$((bytes + 1)) "$audio" | head -c "$written") <(head -c "$written" /dev/zero) &&
  fail "without the focus the music stopped"
xdotool windowactivate --sync "$win"
kill "$other"
sleep 1
quit_game
unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE
log=$folder/focus/AppLog.txt
waited=$(sed -n 's/^[0-9]*: window inactive after \([0-9]*\) frames: waiting$/\1/p' "$log")
back=$(sed -n 's/^[0-9]*: window active again after \([0-9]*\) frames$/\1/p' "$log")
ended=$(sed -n 's/^[0-9]*: ended after \([0-9]*\) frames.*$/\1/p' "$log")
[ -n "$waited" ] || fail "AppLog.txt shows no wait: $(cat "$log")"
[ "$waited" = "$back" ] || fail "frames went on while the window was inactive: $(cat "$log")"
last=$(echo "$back" | tail -n 1)
[ "$(echo "$waited" | head -n 1)" -gt 0 ] && [ -n "$ended" ] && [ "$ended" -gt "$last" ] ||
  fail "the game did not go on with the focus back: $(cat "$log")"
echo "smoke: without the focus the game stood still at frame $last ($ticks clock ticks in 2 s," \
  "music playing), and went on to frame $ended with it back"

# ---- 3. full screen -----------------------------------------------------------------------
# The title fills its whole frame, so the frame's place on the screen can be checked.
demo_folder "$folder/full" "0 1 1 1 0 0 0 0 0 0 0 0 0"
start_game "$folder/full"
xwd -root -silent >"$folder/screen.xwd"
quit_game
python3 "$scripts/check-whole-pixels.py" "$folder/screen.xwd" 320x240 ||
  fail "the full-screen picture is not the frame in whole pixels"
echo "smoke: full screen shows the frame in whole pixels, centred"
kill "$wm"
