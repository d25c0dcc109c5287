#!/usr/bin/env bash
# Plays the end-to-end sequence through the real SoundEngine and SDL2 into null sinks of a private
# PulseAudio server, records each sink's monitor with parec and checks the recording. Exits 77
# (skipped) only when the server cannot be started.
set -euo pipefail
player=$1
source "$(dirname "$0")/../harness.sh"

work=$(mktemp -d)
source "$(dirname "$0")/pulse_server.sh"
cleanup() {
  stop_pulse_server
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

export SDL_AUDIODRIVER=pulseaudio
# libpulse keeps a little memory until the process ends; the player is built with LeakSanitizer.
export LSAN_OPTIONS=suppressions=$(dirname "$0")/lsan_audio_libraries.supp:print_suppressions=0

start_pulse_server

failed=0
# round NAME SINK_FORMAT RATE CHANNELS CHANNEL_MAP ENGINE_FORMAT
round() {
  local name=$1 format=$2 rate=$3 channels=$4 map=$5 engine_format=$6
  echo "== $name: $format, $rate Hz, $channels channels"
  add_null_sink "$name" "$format" "$rate" "$channels" "$map"
  if ! start_recording "$name" "$rate" "$channels" "$map"; then
    echo "FAIL: the sink's monitor gave nothing to record within 15 s"
    failed=1
    stop_recording_now
    return
  fi
  local config
  if ! config=$(timeout -k 10 120 "$player" play); then
    echo "FAIL: the player did not run"
    failed=1
  fi
  stop_recording "$name" "$rate" "$channels" || echo "the recorder stalled at the end"
  echo "engine opened: $config"
  if [[ $config != "rate=$rate channels=$channels format=$engine_format" ]]; then
    echo "FAIL: the engine did not take the default device's own configuration"
    failed=1
  fi
  timeout 60 "$player" check "$work/$name.raw" "$channels" "$rate" || failed=1
}

round stereo_float float32le 48000 2 front-left,front-right float32
round stereo_int16 s16le 44100 2 front-left,front-right int16
round mono s16le 22050 1 mono int16
round surround float32le 48000 6 front-left,front-right,front-center,lfe,rear-left,rear-right float32
exit $failed
