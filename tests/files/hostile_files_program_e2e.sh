#!/usr/bin/env bash
# The real Linux program in a virtual X display, started with "sounds.dat", "Settings.txt" and
# the files of slot 1 replaced by a FIFO, a folder, a link to /dev/zero or a huge sparse file:
# each time its window opens, Quit in the main menu closes it, and it ends with code 0.
# Usage: hostile_files_program_e2e.sh PROGRAM
set -euo pipefail
program=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "Xvfb and xdotool are needed (scripts/install-deps.sh installs them)"
  exit 77
}

work=$(mktemp -d)
display=:$((200 + RANDOM % 500))
source "$(dirname "$0")/../shell/own_speech_servers.sh"
cleanup() {
  [[ -n ${game:-} ]] && kill -KILL "$game" 2>/dev/null || true
  [[ -n ${xserver:-} ]] && kill "$xserver" 2>/dev/null || true
  end_own_speech_servers
  rm -rf "$work"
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
Xvfb "$display" -screen 0 800x600x24 >"$work/x.log" 2>&1 &
xserver=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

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
  for _ in $(seq 200); do
    window=$(xdotool search --pid "$game" --name '^Tinbrawl$' 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n $window ]] || { echo "$kind: no window within 20 s"; tail -n 20 "$folder.log"; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" End
  sleep 0.3
  xdotool key --window "$window" Return
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game" 2>/dev/null; then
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
