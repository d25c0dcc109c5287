#!/usr/bin/env bash
# The real Linux program in a real (virtual) X display: it opens its window, a second copy is
# turned away, keys reach the menus (End, then Enter on Quit), and the game closes by itself.
# Usage: linux_shell_e2e.sh PROGRAM SOUNDS_DAT
set -euo pipefail
program=$1
sounds=$2
source "$(dirname "$0")/../harness.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  skip "Xvfb and xdotool are needed (scripts/install-deps.sh installs them)"

work=$(mktemp -d)
source "$(dirname "$0")/../shell/own_speech_servers.sh"
cleanup() {
  [[ -n ${game:-} ]] && kill "$game" 2>/dev/null || true
  end_own_speech_servers
  rm -rf "$work"
  end_x_server
}
trap cleanup EXIT

cp "$program" "$work/tinbrawl"
cp "$sounds" "$work/sounds.dat"
export XDG_RUNTIME_DIR=$work
export SDL_AUDIODRIVER=dummy
# Third-party libraries (glib, libspeechd) keep small allocations for the life of the process.
export ASAN_OPTIONS=detect_leaks=0
start_x_server "$work"
wait_for 5 xdotool getmouselocation >/dev/null 2>&1 || { echo "the X server answers no client"; exit 1; }

(cd "$work" && exec ./tinbrawl >"$work/first.log" 2>&1) &
game=$!
window=""
window_is_up() {
  window=$(xdotool search --name '^Tinbrawl$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]]
}
wait_for 10 window_is_up || { echo "no window titled Tinbrawl appeared"; cat "$work/first.log"; exit 1; }
echo "window $window is up"

# A second copy tries 25 times, 200 ms apart, then leaves without a window.
start=$(date +%s.%N)
(cd "$work" && ./tinbrawl >"$work/second.log" 2>&1)
second=$?
took=$(echo "$(date +%s.%N) - $start" | bc)
echo "the second copy left with code $second after $took s"
[[ $second -eq 0 ]] || exit 1
(($(echo "$took >= 4.5 && $took < 15" | bc))) || { echo "expected about 5 s of tries and 2.5 s of speech"; exit 1; }
[[ $(xdotool search --name '^Tinbrawl$' | wc -l) -eq 1 ]] || { echo "the second copy made a window"; exit 1; }
kill -0 "$game" || { echo "the first copy died"; exit 1; }

# Quit from the main menu: End goes to the last item, Enter chooses it, the window closes 1.5 s later.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" End
# A player's pause between the keys (X keeps their order anyway).
sleep 0.3
xdotool key --window "$window" Return
if ! wait_while 6 alive "$game"; then
  echo "the game did not close after Quit"
  grep -v '^ALSA' "$work/first.log" | tail -n 20
  exit 1
fi
wait "$game"
code=$?
game=""
echo "the game closed with code $code"
[[ $code -eq 0 ]]

# Without a display there is no window to reach: the game says why and stops instead of running
# unreachable.
start=$(date +%s)
code=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 ./tinbrawl >"$work/nodisplay.log" 2>&1) ||
  code=$?
echo "without a display the game left with code $code after $(($(date +%s) - start)) s"
[[ $code -eq 1 ]] || { cat "$work/nodisplay.log"; exit 1; }
grep -q "needs a desktop" "$work/nodisplay.log" || { cat "$work/nodisplay.log"; exit 1; }
