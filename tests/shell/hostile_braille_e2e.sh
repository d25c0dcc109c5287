#!/usr/bin/env bash
# The real Linux program against a hostile BrlAPI server: displays of 4294967295 x 4294967295 and
# 65535 x 65535 cells, and junk for an answer. Each time the game must keep running and speaking,
# as heard through a private speech-dispatcher, and answer keys.
# Usage: hostile_braille_e2e.sh PROGRAM SOUNDS_DAT
set -euo pipefail
shopt -s inherit_errexit
program=$1
sounds=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../sound/listening_session.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || skip "Xvfb and xdotool are needed"
ldconfig -p | grep -q 'libbrlapi\.so\.0\.8' || skip "libbrlapi is not installed"

start_pulse_server
export SDL_AUDIODRIVER=dummy
start_xvfb
said() { speechd_said || true; }

export BRLAPI_AUTH=none

# against NAME SERVER_ARGUMENTS...: the game started against the server, then Down pressed.
against() {
  local name=$1 folder=$work/$1 game server window
  shift
  stop_speechd
  rm -f "$work/speechd.sock"
  start_speechd 5
  local before
  before=$(said | wc -l)
  heard() { said | tail -n +"$((before + 1))"; }
  python3 "$here/fake_brlapi_server.py" "$@" >"$work/$name.server.log" 2>&1 &
  server=$!
  others+=("$server")
  wait_for 5 grep -q '^listening on [0-9]' "$work/$name.server.log" ||
    { echo "FAIL: $name: the BrlAPI server did not start: $(tail -n 3 "$work/$name.server.log")" >&2; exit 1; }
  # BrlAPI names a loopback port as its distance above 4101; the system's ports lie far above.
  local port
  port=$(sed -n 's/^listening on //p' "$work/$name.server.log")
  export BRLAPI_HOST=127.0.0.1:$((port - 4101))
  mkdir -p "$folder"
  cp "$program" "$folder/tinbrawl"
  cp "$sounds" "$folder/sounds.dat"
  (cd "$folder" && exec ./tinbrawl >"$folder/game.log" 2>&1) &
  game=$!
  others+=("$game")
  window=$(game_window)
  [[ -n $window ]] || { echo "FAIL: $name: no window: $(tail -n 3 "$folder/game.log")" >&2; exit 1; }
  wait_for 10 grep -qx s "$work/$name.server.log" ||
    { echo "FAIL: $name: the game never asked the size" >&2; exit 1; }
  # A game undone by the answer ended about a second after its greeting: three seconds of it
  # running are what is under test here, not a wait.
  sleep 3
  xdotool key --window "$window" Down
  answered() { heard | grep -qF "Settings, 2 of 6"; }
  wait_for 10 answered || true
  kill -0 "$game" 2>/dev/null || { echo "FAIL: $name: the game ended: $(tail -n 5 "$folder/game.log")" >&2; exit 1; }
  heard | grep -qF "Main menu." || { echo "FAIL: $name: no greeting heard" >&2; exit 1; }
  heard | grep -qF "Settings, 2 of 6" || { echo "FAIL: $name: Down was not answered" >&2; exit 1; }
  end_process "$game"
  end_process "$server"
  echo "$name: still running and speaking; $(grep -h 'braille' "$folder/game.log" || echo 'no braille line')"
}

against huge 4294967295 4294967295
against wide 65535 65535
against junk junk
echo "PASS"
