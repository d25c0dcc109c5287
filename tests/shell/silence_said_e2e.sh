#!/usr/bin/env bash
# The real Linux program tells the player when nothing can be heard: without sounds.dat, and with
# a damaged one, it says why once, after the greeting; with the file it says nothing of the kind.
# Its speech is read from the log of a private speech-dispatcher.
# Usage: silence_said_e2e.sh PROGRAM SOUNDS_DAT
set -euo pipefail
shopt -s inherit_errexit
program=$1
sounds=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../sound/listening_session.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || skip "Xvfb and xdotool are needed"

start_pulse_server
export SDL_AUDIODRIVER=dummy
start_xvfb

greeting="Tinbrawl, $(cat "$(dirname "$program")/../version_name.txt" 2>/dev/null || echo "Beta 0.3"). Main menu."
missing="No sound can be played: sounds.dat is missing from the game folder. Install the game again to hear it."
damaged="No sound can be played: sounds.dat is damaged or cannot be read. Install the game again to hear it."

# Everything said so far; nothing is not a failure.
said() { speechd_said || true; }

# heard CASE [FILE]: the sentences the game said in its first seconds, started in a folder of its
# own with FILE as its sounds.dat (none without it), one a line.
heard() {
  local folder=$work/$1 before game
  rm -rf "$folder"
  mkdir -p "$folder"
  cp "$program" "$folder/tinbrawl"
  [[ -z ${2:-} ]] || cp "$2" "$folder/sounds.dat"
  # A fresh server each time: one still speaking to a game that was ended may keep the next
  # game's second message waiting, which then goes to the system voice instead.
  stop_speechd
  rm -f "$work/speechd.sock"
  start_speechd 5
  before=$(said | wc -l)
  (cd "$folder" && exec ./tinbrawl >"$folder/game.log" 2>&1) &
  game=$!
  others+=("$game")
  [[ -n $(game_window) ]] || { echo "FAIL: no window for $1: $(tail -n 3 "$folder/game.log")" >&2; exit 1; }
  # The greeting and what follows it are handed over at once; a busy server may take a while.
  silence_said() { said | tail -n +"$((before + 1))" | grep -qF "No sound can be played"; }
  wait_for 10 silence_said || true
  # A second more, in which the game must go on running and say it no second time.
  sleep 1
  kill -0 "$game" || { echo "FAIL: the game ended in $1" >&2; exit 1; }
  end_process "$game"
  [[ -z ${TINBRAWL_DEBUG:-} ]] || { cat "$folder/game.log" >&2; tail -n 20 "$speechd_log" >&2; }
  said | tail -n +"$((before + 1))"
}

# expect_said CASE LINES SENTENCE: the greeting first, then SENTENCE once.
expect_said() {
  local lines=$2
  echo "$1:"
  echo "$lines" | sed 's/^/  /'
  [[ $(echo "$lines" | head -n 1) == "$greeting"* ]] || { echo "FAIL: $1: not the greeting first" >&2; exit 1; }
  [[ $(echo "$lines" | grep -cxF "$3") -eq 1 ]] || { echo "FAIL: $1: not said once: $3" >&2; exit 1; }
}

expect_said "no sounds.dat" "$(heard missing)" "$missing"
head -c 5000 /dev/urandom >"$work/junk.dat"
expect_said "a damaged sounds.dat" "$(heard damaged "$work/junk.dat")" "$damaged"
with=$(heard with "$sounds")
echo "with sounds.dat:"
echo "$with" | sed 's/^/  /'
[[ $(echo "$with" | head -n 1) == "$greeting"* ]] || { echo "FAIL: no greeting with sounds.dat" >&2; exit 1; }
if echo "$with" | grep -qF "No sound can be played"; then
  echo "FAIL: a game with its sounds said it had none" >&2
  exit 1
fi
echo "PASS"
