#!/usr/bin/env bash
# The real Windows program under Wine in a virtual X display: it opens its window, a second copy
# is turned away, keys reach the menus and the message history, a game started with "Pause when
# the game is left" on pauses when another window takes the focus, and Quit closes it. A stand-in
# for NVDA's controller client beside the program logs what it is handed, so the test hears
# what the game says.
# Usage: windows_shell_e2e.sh PROGRAM FAKE_NVDA_CLIENT [SOUNDS_DAT]
set -euo pipefail
program=$1
fake_nvda=$2
sounds=${3:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
run_wine=$here/cmake/wine-run.sh
source "$here/tests/harness.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v wine >/dev/null &&
  command -v xmessage >/dev/null ||
  skip "Xvfb, xdotool, xmessage and wine are needed (scripts/install-deps.sh installs them)"

work=$(mktemp -d "${TMPDIR:-/tmp}/tinbrawl-windows-e2e.XXXXXX")
cleanup() {
  [[ -n ${game:-} ]] && kill "$game" 2>/dev/null || true
  rm -rf "$work"
  end_x_server
}
trap cleanup EXIT

cp "$program" "$work/Tinbrawl.exe"
cp "$fake_nvda" "$work/nvdaControllerClient.dll"
[[ -n $sounds && -f $sounds ]] && cp "$sounds" "$work/sounds.dat"
mkdir -p "$work/My saves"
printf 'Tinbrawl settings\r\npause_when_left=1\r\n' >"$work/My saves/Settings.txt"
log=$work/nvda\ calls.txt
spoken() { grep -c '^speak ' "$log" 2>/dev/null || true; }

start_x_server "$work"
wait_for 5 xdotool getmouselocation >/dev/null 2>&1 || { echo "the X server answers no client"; exit 1; }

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
more_spoken() { [[ $(spoken) -gt $1 ]]; }
wait_for 10 more_spoken "$before" || { echo "Down was not heard"; cat "$log"; exit 1; }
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
more_said_again() { [[ $(said_again) -gt $1 ]]; }
wait_for 10 more_said_again "$heard" || { echo "Comma did not say $previous again"; cat "$log"; exit 1; }
echo "after Comma: $(grep '^speak ' "$log" | tail -n 1)"

# A game, then another window takes the focus: the game pauses. Back in the game, Escape goes
# on playing, and the pause menu's Quit game leaves for the main menu.
said_count() { grep -c "^speak $1" "$log" 2>/dev/null || true; }
key_heard() {  # key_heard KEY TEXT: presses the key and waits until TEXT begins one more spoken line
  local before
  before=$(said_count "$2")
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" "$1"
  wait_for 10 test "$(said_count "$2")" -gt "$before" ||
    { echo "$1 did not bring \"$2\""; tail -n 5 "$log"; exit 1; }
}
key_heard Home 'New game, 1 of'
key_heard Return 'Pick your computer'
key_heard Return 'Pick how hard it is'
key_heard Return 'A new game on Normal'
xmessage -title Elsewhere 'Somewhere else' >/dev/null 2>&1 &
other=$!
elsewhere=""
find_elsewhere() { elsewhere=$(xdotool search --name '^Elsewhere$' 2>/dev/null | head -n 1 || true); [[ -n $elsewhere ]]; }
wait_for 10 find_elsewhere || { echo "the other window did not appear"; exit 1; }
xdotool windowfocus --sync "$elsewhere"
wait_for 10 grep -q '^speak Paused. Go on, 1 of 4$' "$log" || { echo "leaving the window did not pause"; tail -n 5 "$log"; exit 1; }
echo "after the focus went: $(grep '^speak ' "$log" | tail -n 1)"
kill "$other" 2>/dev/null || true
wait "$other" 2>/dev/null || true
# Wine makes its window active again when it is clicked, as a player would.
xdotool mousemove --window "$window" 20 20 click 1
# Wine makes it active inside itself, where nothing outside can see it (without a window manager
# the X focus does not move): half a second for that, and the keys below each wait for what they
# must bring.
sleep 0.5
key_heard Escape 'Go on$'
key_heard Escape 'Paused. Go on'
key_heard End 'Quit game, 4 of 4'
key_heard Return 'Anything since your last save'
key_heard Return 'Main menu. New game'

# Quit: End goes to the last item, Enter chooses it, the window closes 1.5 s later.
xdotool key --window "$window" End
wait_for 10 grep -q '^speak Quit' "$log" || { echo "End did not reach Quit"; cat "$log"; exit 1; }
xdotool key --window "$window" Return
wait_while 20 alive "$game" || { echo "the game did not close after Quit"; tail -n 20 "$work/first.log"; exit 1; }
wait "$game"
code=$?
game=""
echo "the game closed with code $code"
[[ $code -eq 0 ]]
