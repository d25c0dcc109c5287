# Sourced by the end-to-end sound tests: a private PulseAudio server whose every file lives in the
# folder $work, null sinks on it, and recordings of their monitors with parec. The caller brings
# skip() (tests/harness.sh) and calls stop_pulse_server on every way out.

pulse_server_pid=""
recorder_pid=""

# Everything the server and its clients keep lives in the private folder, and no client may start
# a server of its own when this one is gone.
export HOME=$work XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
export PULSE_RUNTIME_PATH=$work/runtime PULSE_STATE_PATH=$work/state
export PULSE_SERVER=unix:$work/native
export PULSE_CLIENTCONFIG=$work/client.conf
printf 'autospawn = no\n' >"$PULSE_CLIENTCONFIG"
unset PULSE_SINK

start_pulse_server() {
  command -v pulseaudio >/dev/null || skip "pulseaudio is not installed"
  command -v pactl >/dev/null && command -v parec >/dev/null || skip "pulseaudio-utils is not installed"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --log-target=stderr --load="module-native-protocol-unix socket=$work/native auth-anonymous=1" \
    2>"$work/server.log" &
  pulse_server_pid=$!
  for _ in $(seq 100); do
    timeout 5 pactl info >/dev/null 2>&1 && return 0
    kill -0 "$pulse_server_pid" 2>/dev/null ||
      skip "the PulseAudio server exited: $(tail -n 3 "$work/server.log")"
    sleep 0.1
  done
  skip "the PulseAudio server did not answer within 10 s"
}

# end_process PID: asks a child of this shell to end, and kills it if it still runs after 10 s.
# A child's number stays its own until the shell has waited for it.
end_process() {
  [[ -n $1 ]] || return 0
  kill "$1" 2>/dev/null || true
  local state=""
  for _ in $(seq 100); do
    state=$(ps -o stat= -p "$1" 2>/dev/null) || break
    [[ $state == Z* ]] && break
    sleep 0.1
  done
  [[ -z $state || $state == Z* ]] || kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

stop_recording_now() {
  end_process "$recorder_pid"
  recorder_pid=""
}

stop_pulse_server() {
  stop_recording_now
  end_process "$pulse_server_pid"
  pulse_server_pid=""
}

# add_null_sink NAME FORMAT RATE CHANNELS CHANNEL_MAP: a new sink, made the default one.
add_null_sink() {
  timeout 10 pactl load-module module-null-sink sink_name="$1" format="$2" rate="$3" \
    channels="$4" channel_map="$5" sink_properties=device.description="$1" >/dev/null
  timeout 10 pactl set-default-sink "$1"
}

recording_bytes() {
  stat -c %s "$1" 2>/dev/null || echo 0
}

# wait_for_recording FILE BYTES: until the recording has grown to BYTES; false after 15 s.
wait_for_recording() {
  for _ in $(seq 300); do
    (($(recording_bytes "$1") >= $2)) && return 0
    sleep 0.05
  done
  return 1
}

# start_recording NAME RATE CHANNELS CHANNEL_MAP [SINK]: records the monitor of the sink SINK
# (else NAME) as raw interleaved float32 into $work/NAME.raw. A new sink's monitor may hold back
# its first block for a second or two, so this returns once a tenth of a second has arrived.
start_recording() {
  local file=$work/$1.raw
  parec -d "${5:-$1}.monitor" --raw --format=float32le --rate="$2" --channels="$3" --channel-map="$4" \
    --latency-msec=200 >"$file" &
  recorder_pid=$!
  wait_for_recording "$file" $(($2 * $3 * 4 / 10))
}

# stop_recording NAME RATE CHANNELS: the recorder holds up to 200 ms, so it stops once half a
# second more has arrived.
stop_recording() {
  local file=$work/$1.raw
  local wanted=$(($(recording_bytes "$file") + $2 * $3 * 4 / 2))
  local flowed=0
  wait_for_recording "$file" "$wanted" || flowed=1
  stop_recording_now
  return $flowed
}
