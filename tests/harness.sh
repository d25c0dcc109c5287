# Sourced by the test scripts: what a test does when the machine lacks something, waiting for a
# condition with a deadline instead of for a fixed time, and a private X server.

# skip REASON: the test cannot run on this machine (exit 77, which ctest reports as skipped).
# Under CI (TINBRAWL_CI=1, set by .ci/run and scripts/test.sh) everything a test needs is
# installed, so the same call fails there: a skip never passes CI unnoticed.
skip() {
  if [[ -n ${TINBRAWL_CI:-} ]]; then
    echo "FAIL: under CI this test may not be skipped: $*"
    exit 1
  fi
  echo "SKIPPED: $*"
  exit 77
}

# skip_part REASON: one part of a test cannot run here. False under CI, where it fails the test.
skip_part() {
  if [[ -n ${TINBRAWL_CI:-} ]]; then
    echo "FAIL: under CI no part of a test may be skipped: $*"
    return 1
  fi
  echo "SKIPPED: $*"
}

# lacking WHAT: the machine lacks what no package can give it (a kernel feature, a processor's
# instructions); skipped everywhere, CI included. WHAT says exactly what is missing.
lacking() {
  echo "SKIPPED: this machine lacks $*"
  exit 77
}

# microseconds SECONDS: a time given in seconds (such as 2 or 0.25) in microseconds.
microseconds() {
  local whole=${1%.*} fraction=0
  [[ $1 == *.* ]] && fraction=${1#*.}
  fraction=${fraction}000000
  echo $((${whole:-0} * 1000000 + 10#${fraction:0:6}))
}

# wait_for SECONDS COMMAND...: true as soon as COMMAND succeeds, false once SECONDS have passed
# without it. COMMAND is tried again every 50 ms; the deadline is the only time that is fixed.
wait_for() {
  local deadline
  deadline=$((${EPOCHREALTIME/./} + $(microseconds "$1")))
  shift
  while true; do
    "$@" && return 0
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.05
  done
}

# wait_while SECONDS COMMAND...: true as soon as COMMAND fails, false while it still succeeds
# after SECONDS.
wait_while() {
  local seconds=$1
  shift
  wait_for "$seconds" not "$@"
}
not() { ! "$@"; }

# alive PID: the process runs (a zombie, dead but not yet reaped, does not).
alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

# start_x_server FOLDER: a private Xvfb as DISPLAY, its log in FOLDER/x.log. The server picks a
# display number no other server has and writes it once it listens (-displayfd), so two tests
# can never reach each other's server. x_server_pid is its process; end it with end_x_server.
start_x_server() {
  local folder=$1
  command -v Xvfb >/dev/null || skip "Xvfb is needed (scripts/install-deps.sh installs it)"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$folder/x.display" \
    >"$folder/x.log" 2>&1 &
  x_server_pid=$!
  if ! wait_for 30 grep -qx '[0-9][0-9]*' "$folder/x.display"; then
    echo "FAIL: Xvfb did not start: $(tail -n 3 "$folder/x.log")"
    exit 1
  fi
  DISPLAY=:$(head -n 1 "$folder/x.display")
  export DISPLAY
  x_server_log=$folder/x.log
}

# end_x_server: ends the private X server. One that died before the test ended it means the
# test's program lost its display, whatever else it saw: that fails the test. Call it last in
# the clean-up that runs on exit, since it exits then.
end_x_server() {
  [[ -n ${x_server_pid:-} ]] || return 0
  local pid=$x_server_pid
  x_server_pid=""
  if ! alive "$pid"; then
    echo "FAIL: the test's own X server $DISPLAY died: $(tail -n 3 "$x_server_log" 2>/dev/null)"
    exit 1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
