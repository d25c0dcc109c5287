# Sourced by the scripts that listen to the program: a work folder, a private PulseAudio server
# (pulse_server.sh) and a private speech-dispatcher (speechd_server.sh) with it, and one clean-up on
# every way out that ends the processes listed in `others`, both servers, and the folder. With
# TINBRAWL_KEEP_RECORDINGS=FOLDER the recordings ($work/*.raw) are copied there first. Defines
# skip() (exit 77) for the caller's own checks.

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
