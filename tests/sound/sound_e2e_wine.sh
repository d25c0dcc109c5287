#!/usr/bin/env bash
# Plays the end-to-end sequence of the Windows build's player (the real SoundEngine and WASAPI
# backend) under Wine, whose PulseAudio driver plays it into null sinks of a private PulseAudio
# server; records each sink's monitor with parec on this side and checks the recording with the
# same player. Each further program (a test of the backend) then runs with the last sink as the
# default device. Runs in the Wine prefix WINEPREFIX names (the project's own by default) and
# leaves no wineserver or sound server behind. Exits 77 (skipped) only when the server cannot be
# started.
#   sound_e2e_wine.sh PLAYER.exe [PROGRAM.exe...]
set -euo pipefail
player=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../cmake/wine-run.sh
export WINEPREFIX="${WINEPREFIX:-$(cd "$here/../.." && pwd)/target/windows/wine}"
export WINEDEBUG=-all
# Only the PulseAudio driver may serve: with ALSA and OSS switched off, a missing or silent
# PulseAudio shows as no device instead of another driver's.
export WINEDLLOVERRIDES="winealsa.drv,wineoss.drv=d;mscoree,mshtml="

source "$here/../harness.sh"

work=$(mktemp -d)
source "$here/pulse_server.sh"
watcher_pid=""
cleanup() {
  end_process "$watcher_pid"
  stop_recording_now
  # Wine's own processes end a few seconds after the last program; the sound server goes after
  # them, so that none of them loses it on the way.
  if ! timeout 60 wineserver -w 2>/dev/null; then
    echo "the wineserver did not end within 60 s: stopping it"
    wineserver -k 2>/dev/null || true
  fi
  stop_pulse_server
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_pulse_server

# The latency the sound server adds to the player's stream, beyond Wine's own buffer: sampled
# twice a second while the player runs, for the log.
watch_latency() {
  while :; do
    timeout 5 pactl list sink-inputs 2>/dev/null |
      sed -n 's/^\s*\(Buffer\|Sink\) Latency: \([0-9]*\) usec/\2/p' | paste -sd' '
    sleep 0.5
  done >"$1"
}

failed=0
# round NAME SINK_FORMAT RATE CHANNELS CHANNEL_MAP: Wine's PulseAudio driver offers every sink in
# 32-bit float at the sink's own rate and channel count, and converts to the sink's format itself.
round() {
  local name=$1 format=$2 rate=$3 channels=$4 map=$5
  echo "== $name: $format, $rate Hz, $channels channels"
  add_null_sink "$name" "$format" "$rate" "$channels" "$map"
  if ! start_recording "$name" "$rate" "$channels" "$map"; then
    echo "FAIL: the sink's monitor gave nothing to record within 15 s"
    failed=1
    stop_recording_now
    return
  fi
  watch_latency "$work/$name.latency" &
  watcher_pid=$!
  local config
  # Wine's console programs end their lines with a carriage return.
  if ! config=$(timeout -k 10 120 "$wine_run" "$player" play | tr -d '\r'); then
    echo "FAIL: the player did not run"
    failed=1
  fi
  end_process "$watcher_pid"
  watcher_pid=""
  awk 'NF == 2 { n++; t = ($1 + $2) / 1000; if (n == 1 || t < low) low = t; if (t > high) high = t }
    END { if (n) printf "the sound server holds %.1f to %.1f ms of the stream (%d looks)\n", low, high, n }' \
    "$work/$name.latency"
  stop_recording "$name" "$rate" "$channels" || echo "the recorder stalled at the end"
  echo "engine opened: $config"
  if [[ $config != "rate=$rate channels=$channels format=float32" ]]; then
    echo "FAIL: the engine did not take the default device's own configuration"
    failed=1
  fi
  local recording
  recording=$(timeout 60 "$wine_run" winepath -w "$work/$name.raw" | tr -d '\r')
  timeout 60 "$wine_run" "$player" check "$recording" "$channels" "$rate" | tr -d '\r' || failed=1
}

round stereo_float float32le 48000 2 front-left,front-right
round stereo_int16 s16le 44100 2 front-left,front-right
round mono s16le 22050 1 mono
round surround float32le 48000 6 front-left,front-right,front-center,lfe,rear-left,rear-right

for program in "$@"; do
  echo "== $(basename "$program") with the sink as the default device"
  timeout -k 10 120 "$wine_run" "$program" --gtest_brief=1 | tr -d '\r' || failed=1
done
exit $failed
