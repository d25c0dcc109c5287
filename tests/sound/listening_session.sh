# Sourced by the scripts that listen to the program: a work folder, a private PulseAudio server
# (pulse_server.sh) and a private speech-dispatcher (speechd_server.sh) with it, and one clean-up on
# every way out that ends the processes listed in `others`, both servers, and the folder. With
# TINBRAWL_KEEP_RECORDINGS=FOLDER the recordings ($work/*.raw) are copied there first. Brings
# tests/harness.sh (skip, wait_for, the private X server), and defines start_xvfb and game_window
# for the callers that start the real program.

source "$(dirname "${BASH_SOURCE[0]}")/../harness.sh"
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
  end_x_server
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Third-party libraries (glib, libspeechd, libpulse) keep small allocations for the process's life.
export ASAN_OPTIONS=detect_leaks=0

# A private X server for the program's window, as DISPLAY, ended with the rest; the test fails
# if it dies before then.
start_xvfb() {
  start_x_server "$work"
  wait_for 10 xdotool getmouselocation >/dev/null 2>&1 ||
    { echo "FAIL: the X server $DISPLAY answers no client"; exit 1; }
}

# Prints the id of the program's window once it has appeared; nothing when none did in 10 s.
game_window() {
  wait_for 10 tinbrawl_window_is_up && xdotool search --name '^Tinbrawl$' 2>/dev/null | head -n 1
  return 0
}
tinbrawl_window_is_up() { [[ -n $(xdotool search --name '^Tinbrawl$' 2>/dev/null) ]]; }
