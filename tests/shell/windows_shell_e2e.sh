#!/usr/bin/env bash
# The real Windows program under Wine in a virtual X display: it opens its window, a second copy
# is turned away, keys reach the menus and the message history, and Quit closes it. A stand-in
# for NVDA's controller client beside the program logs what it is handed, so the test hears
# what the game says.
# Usage: windows_shell_e2e.sh PROGRAM FAKE_NVDA_CLIENT [SOUNDS_DAT]
set -euo pipefail
program=$1
fake_nvda=$2
sounds=${3:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
run_wine=$here/cmake/wine-run.sh
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v wine >/dev/null || {
  echo "Xvfb, xdotool and wine are needed (scripts/install-deps.sh installs them)"
  exit 77
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tinbrawl-windows-e2e.XXXXXX")
display=:$((200 + RANDOM % 500))
cleanup() {
  [[ -n ${game:-} ]] && kill "$game" 2>/dev/null || true
  [[ -n ${xserver:-} ]] && kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$program" "$work/Tinbrawl.exe"
cp "$fake_nvda" "$work/nvdaControllerClient.dll"
[[ -n $sounds && -f $sounds ]] && cp "$sounds" "$work/sounds.dat"
log=$work/nvda\ calls.txt
spoken() { grep -c '^speak ' "$log" 2>/dev/null || true; }
wait_for() {  # wait_for SECONDS COMMAND...: true once the command succeeds
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

Xvfb "$display" -screen 0 800x600x24 >"$work/x.log" 2>&1 &
xserver=$!
export DISPLAY=$display
wait_for 5 xdotool getmouselocation >/dev/null 2>&1

(cd "$work" && exec "$run_wine" ./Tinbrawl.exe >"$work/first.log" 2>&1) &
game=$!
window=""
find_window() { window=$(xdotool search --name '^Tinbrawl$' 2>/dev/null | head -n 1 || true); [[ -n $window ]]; }
wait_for 60 find_window || { echo "no window titled Tinbrawl appeared"; cat "$work/first.log"; exit 1; }
echo "window $window is up"
wait_for 20 grep -q '^speak Tinbrawl, .*Main menu' "$log" || { echo "the greeting never reached NVDA"; cat "$log"; exit 1; }
echo "greeting: $(grep -m1 '^speak ' "$log")"

# A second copy tries 25 times, 200 ms apart, says so and leaves without a window.
start=$(date +%s.%N)
(cd "$work" && "$run_wine" ./Tinbrawl.exe >"$work/second.log" 2>&1)
second=$?
took=$(echo "$(date +%s.%N) - $start" | bc)
echo "the second copy left with code $second after $took s"
[[ $second -eq 0 ]] || exit 1
(($(echo "$took >= 7 && $took < 40" | bc))) || { echo "expected about 5 s of tries and 2.5 s of speech"; exit 1; }
grep -q '^speak Tinbrawl is already running.$' "$log" || { echo "the second copy said nothing"; cat "$log"; exit 1; }
[[ $(xdotool search --name '^Tinbrawl$' | wc -l) -eq 1 ]] || { echo "the second copy made a window"; exit 1; }
kill -0 "$game" || { echo "the first copy died"; exit 1; }

# Keys reach the menu: Down moves to the next item, which is spoken.
xdotool windowfocus --sync "$window" 2>/dev/null || true
before=$(spoken)
xdotool key --window "$window" Down
wait_for 10 test "$(spoken)" -gt "$before" || { echo "Down was not heard"; cat "$log"; exit 1; }
echo "after Down: $(grep '^speak ' "$log" | tail -n 1)"

# The message history: Comma says the message before the newest one again: the greeting, or
# without sounds.dat the sentence after it that says no sound can be played.
if [[ -f $work/sounds.dat ]]; then
  previous='^speak Tinbrawl, Beta'
else
  grep -q '^speak No sound can be played: sounds.dat is missing' "$log" ||
    { echo "the game without sounds.dat did not say so"; cat "$log"; exit 1; }
  previous='^speak No sound can be played'
fi
said_again() { grep -c "$previous" "$log" 2>/dev/null || true; }
heard=$(said_again)
xdotool key --window "$window" comma
wait_for 10 test "$(said_again)" -gt "$heard" || { echo "Comma did not say $previous again"; cat "$log"; exit 1; }
echo "after Comma: $(grep '^speak ' "$log" | tail -n 1)"

# Quit: End goes to the last item, Enter chooses it, the window closes 1.5 s later.
xdotool key --window "$window" End
wait_for 10 grep -q '^speak Quit' "$log" || { echo "End did not reach Quit"; cat "$log"; exit 1; }
xdotool key --window "$window" Return
wait_for 20 eval '! kill -0 "$game" 2>/dev/null' || { echo "the game did not close after Quit"; tail -n 20 "$work/first.log"; exit 1; }
wait "$game"
code=$?
game=""
echo "the game closed with code $code"
[[ $code -eq 0 ]]
