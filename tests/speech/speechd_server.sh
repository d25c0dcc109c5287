# Sourced by the tests that hear speech: a private speech-dispatcher whose files live in
# $work/speechd, speaking through espeak-ng into the private PulseAudio server of
# tests/sound/pulse_server.sh (sourced first). The caller brings skip() (tests/harness.sh) and calls stop_speechd on
# every way out.

speechd_pid=""
speechd_log=""

# start_speechd [LOG_LEVEL [SINK]]: starts the server and exports SPEECHD_ADDRESS, through which
# every libspeechd client started from here finds it (the game and its restarted copies too).
# LOG_LEVEL 5 puts the text of every message the server is given into its log (speechd_said);
# the default, 3, keeps the log small. SINK: the null sink it speaks into, else the default one.
start_speechd() {
  command -v speech-dispatcher >/dev/null || skip "speech-dispatcher is not installed"
  mkdir -p "$work/speechd/modules"
  {
    echo 'AudioOutputMethod "pulse"'
    [[ -z ${2:-} ]] || echo "AudioPulseDevice \"$2\""
    echo 'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"'
    echo 'DefaultModule espeak-ng'
  } >"$work/speechd/speechd.conf"
  : >"$work/speechd/modules/espeak-ng.conf"
  speechd_log=$work/speechd/speech-dispatcher.log
  speech-dispatcher -s -l "${1:-3}" -L "$work/speechd" -c unix_socket -S "$work/speechd.sock" \
    -C "$work/speechd" -P "$work/speechd/pid" -t 0 >"$work/speechd/out.log" 2>&1 &
  speechd_pid=$!
  for _ in $(seq 200); do
    if [[ -S $work/speechd.sock ]]; then
      export SPEECHD_ADDRESS=unix_socket:$work/speechd.sock
      return 0
    fi
    kill -0 "$speechd_pid" 2>/dev/null || skip "speech-dispatcher exited: $(tail -n 3 "$work/speechd/out.log")"
    sleep 0.05
  done
  skip "speech-dispatcher made no socket within 10 s"
}

# speechd_said: the text of every message the server was given so far, one a line, oldest first
# (at log level 5).
speechd_said() {
  [[ -f $speechd_log ]] || return 0
  grep -a -o 'Queueing message |.*| with priority [0-9]*$' "$speechd_log" |
    sed -e 's/^Queueing message |//' -e 's/| with priority [0-9]*$//'
}

# Speech servers started for this test (or by libspeechd on its behalf), and their output
# modules: they carry the test's runtime folder in their environment.
speech_processes() {
  local dir exe
  for dir in /proc/[0-9]*; do
    exe=$(readlink "$dir/exe" 2>/dev/null) || continue
    [[ $exe == */speech-dispatcher || $exe == */speech-dispatcher-modules/* ]] || continue
    tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qxF "XDG_RUNTIME_DIR=$work" && echo "${dir#/proc/}"
  done
  return 0
}

stop_speechd() {
  end_process "$speechd_pid"
  speechd_pid=""
  local pids
  for _ in 1 2 3; do
    pids=$(speech_processes)
    [[ -z $pids ]] && break
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    sleep 0.2
  done
}
