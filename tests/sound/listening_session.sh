# Sourced by the scripts that listen to the program: a work folder, a private PulseAudio server
# (pulse_server.sh) and a private speech-dispatcher (speechd_server.sh) with it, and one clean-up on
# every way out that ends the processes listed in `others`, both servers, and the folder. With
# TINBRAWL_KEEP_RECORDINGS=FOLDER the recordings ($work/*.raw) are copied there first. Defines
# skip() (exit 77) for the caller's own checks, and start_xvfb and game_window for the callers that
# start the real program.

skip() {
  echo "SKIPPED: $*"
  exit 77
}

work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/pulse_server.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../speech/speechd_server.sh"
others=()

cleanup() {
  local pid
  for pid in "${others[@]}"; do end_process "$pid"; done
  stop_speechd
  stop_pulse_server
  if [[ -n ${TINBRAWL_KEEP_RECORDINGS:-} ]]; then
    mkdir -p "$TINBRAWL_KEEP_RECORDINGS"
    cp "$work"/*.raw "$TINBRAWL_KEEP_RECORDINGS"/ 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Third-party libraries (glib, libspeechd, libpulse) keep small allocations for the process's life.
export ASAN_OPTIONS=detect_leaks=0

# A private X server for the program's window, as DISPLAY, ended with the rest.
start_xvfb() {
  local _
  export DISPLAY=:$((200 + RANDOM % 500))
  Xvfb "$DISPLAY" -screen 0 800x600x24 >"$work/x.log" 2>&1 &
  others+=($!)
  for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}

# Prints the id of the program's window once it has appeared; nothing when none did in 10 s.
game_window() {
  local window="" _
  for _ in $(seq 200); do
    window=$(xdotool search --name '^Tinbrawl$' 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && break
    sleep 0.05
  done
  echo "$window"
}
