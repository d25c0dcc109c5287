#!/usr/bin/env bash
# Plays the end-to-end sequence through the real SoundEngine and SDL2 into null sinks of a private
# PulseAudio server, records each sink's monitor with parec and checks the recording. Exits 77
# (skipped) only when the server cannot be started.
set -euo pipefail
player=$1

skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v pulseaudio >/dev/null || skip "pulseaudio is not installed"
command -v pactl >/dev/null && command -v parec >/dev/null || skip "pulseaudio-utils is not installed"

work=$(mktemp -d)
server_pid=""
recorder_pid=""
cleanup() {
  [[ -n $recorder_pid ]] && kill "$recorder_pid" 2>/dev/null || true
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Everything the server and its clients keep lives in the private folder.
export HOME=$work XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
export PULSE_RUNTIME_PATH=$work/runtime PULSE_STATE_PATH=$work/state
export PULSE_SERVER=unix:$work/native
export SDL_AUDIODRIVER=pulseaudio
# libpulse keeps a little memory until the process ends; the player is built with LeakSanitizer.
export LSAN_OPTIONS=suppressions=$(dirname "$0")/lsan_audio_libraries.supp:print_suppressions=0
unset PULSE_SINK

pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
  --log-target=stderr --load="module-native-protocol-unix socket=$work/native auth-anonymous=1" \
  2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$server_pid" 2>/dev/null || skip "the PulseAudio server exited: $(tail -n 3 "$work/server.log")"
  sleep 0.1
done
pactl info >/dev/null 2>&1 || skip "the PulseAudio server did not answer within 10 s"

failed=0
# round NAME SINK_FORMAT RATE CHANNELS CHANNEL_MAP ENGINE_FORMAT
round() {
  local name=$1 format=$2 rate=$3 channels=$4 map=$5 engine_format=$6
  echo "== $name: $format, $rate Hz, $channels channels"
  pactl load-module module-null-sink sink_name="$name" format="$format" rate="$rate" \
    channels="$channels" channel_map="$map" sink_properties=device.description="$name" >/dev/null
  pactl set-default-sink "$name"
  parec -d "$name.monitor" --raw --format=float32le --rate="$rate" --channels="$channels" \
    --channel-map="$map" --latency-msec=200 >"$work/$name.raw" &
  recorder_pid=$!
  sleep 0.3
  local config
  if ! config=$("$player" play); then
    echo "FAIL: the player did not run"
    failed=1
  fi
  sleep 0.5  # the recorder holds up to 200 ms
  kill "$recorder_pid"
  wait "$recorder_pid" 2>/dev/null || true
  recorder_pid=""
  echo "engine opened: $config"
  if [[ $config != "rate=$rate channels=$channels format=$engine_format" ]]; then
    echo "FAIL: the engine did not take the default device's own configuration"
    failed=1
  fi
  "$player" check "$work/$name.raw" "$channels" "$rate" || failed=1
}

round stereo_float float32le 48000 2 front-left,front-right float32
round stereo_int16 s16le 44100 2 front-left,front-right int16
round mono s16le 22050 1 mono int16
round surround float32le 48000 6 front-left,front-right,front-center,lfe,rear-left,rear-right float32
exit $failed
