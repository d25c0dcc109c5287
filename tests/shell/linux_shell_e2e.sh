#!/usr/bin/env bash
# The real Linux program in a real (virtual) X display: it opens its window, a second copy is
# turned away, keys reach the menus (End, then Enter on Quit), and the game closes by itself.
# Usage: linux_shell_e2e.sh PROGRAM SOUNDS_DAT
set -euo pipefail
program=$1
sounds=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "Xvfb and xdotool are needed (scripts/install-deps.sh installs them)"
  exit 77
}

work=$(mktemp -d)
display=:$((200 + RANDOM % 500))
source "$(dirname "$0")/../shell/own_speech_servers.sh"
cleanup() {
  [[ -n ${game:-} ]] && kill "$game" 2>/dev/null || true
  [[ -n ${xserver:-} ]] && kill "$xserver" 2>/dev/null || true
  end_own_speech_servers
  rm -rf "$work"
}
trap cleanup EXIT

cp "$program" "$work/tinbrawl"
cp "$sounds" "$work/sounds.dat"
export XDG_RUNTIME_DIR=$work
export SDL_AUDIODRIVER=dummy
# Third-party libraries (glib, libspeechd) keep small allocations for the life of the process.
export ASAN_OPTIONS=detect_leaks=0
Xvfb "$display" -screen 0 800x600x24 >"$work/x.log" 2>&1 &
xserver=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && exec ./tinbrawl >"$work/first.log" 2>&1) &
game=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Tinbrawl$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "no window titled Tinbrawl appeared"; cat "$work/first.log"; exit 1; }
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
sleep 0.3
xdotool key --window "$window" Return
for _ in $(seq 60); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then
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
