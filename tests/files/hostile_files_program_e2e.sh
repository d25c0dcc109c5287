#!/usr/bin/env bash
# The real Linux program in a virtual X display, started with "sounds.dat", "Settings.txt" and
# the files of slot 1 replaced by a FIFO, a folder, a link to /dev/zero or a huge sparse file:
# each time its window opens, Quit in the main menu closes it, and it ends with code 0.
# Usage: hostile_files_program_e2e.sh PROGRAM
set -euo pipefail
program=$1
source "$(dirname "$0")/../harness.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  skip "Xvfb and xdotool are needed (scripts/install-deps.sh installs them)"

work=$(mktemp -d)
source "$(dirname "$0")/../shell/own_speech_servers.sh"
cleanup() {
  [[ -n ${game:-} ]] && kill -KILL "$game" 2>/dev/null || true
  end_own_speech_servers
  rm -rf "$work"
  end_x_server
}
trap cleanup EXIT

plant() {
  local kind=$1 path=$2
  case $kind in
    fifo) mkfifo "$path" ;;
    folder) mkdir -p "$path/inside" ;;
    devzero) ln -s /dev/zero "$path" ;;
    sparse) truncate -s 6G "$path" ;;
  esac
}

export XDG_RUNTIME_DIR=$work
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0
start_x_server "$work"
wait_for 5 xdotool getmouselocation >/dev/null 2>&1 || { echo "the X server answers no client"; exit 1; }
# The window of the program just started; gone (false at once) when the program is.
window_is_up() {
  window=$(xdotool search --pid "$game" --name '^Tinbrawl$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] || ! alive "$game"
}

for kind in fifo folder devzero sparse; do
  folder="$work/$kind"
  mkdir -p "$folder/My saves"
  cp "$program" "$folder/tinbrawl"
  for name in "sounds.dat" "My saves/Settings.txt" "My saves/Slot 1.txt" "My saves/Slot 1 backup.dat"; do
    plant "$kind" "$folder/$name"
  done
  (cd "$folder" && exec ./tinbrawl >"$folder.log" 2>&1) &
  game=$!
  window=""
  wait_for 20 window_is_up || true
  [[ -n $window ]] || { echo "$kind: no window within 20 s"; tail -n 20 "$folder.log"; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" End
  # A player's pause between the keys (X keeps their order anyway).
  sleep 0.3
  xdotool key --window "$window" Return
  if ! wait_while 10 alive "$game"; then
    echo "$kind: the game did not close after Quit"
    tail -n 20 "$folder.log"
    exit 1
  fi
  code=0
  wait "$game" || code=$?
  game=""
  [[ $code -eq 0 ]] || { echo "$kind: the game ended with code $code"; tail -n 20 "$folder.log"; exit 1; }
  echo "$kind: window up, closed with code 0"
done
