#!/usr/bin/env bash
# What the player hears from the game's own engine, output and pack at the default volume,
# recorded from a null sink of a private PulseAudio server (sound_by_ear_player plays and
# measures):
# 1. The loops of three rooms (one emptied, two with things in them), each starting from silence
#    as the player comes in and stopped at once as the player leaves: no step where they start or
#    stop may be larger than the largest step inside the steady sound next to it.
# 2. The busiest boss fight: no two samples in a row at full scale.
# 3. One locator left, right, ahead, behind and above the player, with headphones on: the
#    interaural delay and level difference point to the side it is on, and ahead, behind and
#    above differ in their share of 4 to 10 kHz.
# 4. The real program in play for half a minute, walking to and fro: not one buffer lost or left
#    silent (a click and a gap the player hears) while its loops play.
# In parts 1 to 3 a silent buffer (one the stream lost, or one the mixer left silent while the
# player held the voices) is left out of what is measured, and a part it spoils is recorded once
# more; a part that fails its checks fails the test at once.
# Usage: sound_by_ear.sh SOUNDS_DAT PLAYER PROGRAM
# Exits 77 (skipped) only when the audio server cannot be started.
# TINBRAWL_KEEP_RECORDINGS=FOLDER keeps the recordings (raw float32, stereo, 48 kHz);
# TINBRAWL_HEADPHONES=off plays the third part with headphones off, which must fail it.
set -euo pipefail
shopt -s inherit_errexit
sounds=$1
player=$2
program=$3
here=$(cd "$(dirname "$0")" && pwd)
RATE=48000
ATTEMPTS=2
# Interaural delay at least this many frames (a full side is about 30 at 48 kHz), and a level
# difference between 4 and 10 kHz at least this many dB, larger than the broadband one by the
# head's shadow; ahead and behind, and above and level, differ by at least this many dB in their
# share of 4 to 10 kHz. Headphones off, the delay is none, the level difference the same at every
# frequency, and the shares alike.
LEAST_LEAD=15
LEAST_HIGH_LEVEL_DB=6
LEAST_SHADOW_DB=2
LEAST_FRONT_BACK_DB=3
# A slow scheduler must not starve the streams.
export PULSE_LATENCY_MSEC=200

source "$here/listening_session.sh"
start_pulse_server
add_null_sink game float32le $RATE 2 front-left,front-right
mkdir -p "$work/game"
cp "$sounds" "$work/game/sounds.dat"

record() {
  start_recording "$1" $RATE 2 front-left,front-right game ||
    { echo "FAIL: the game sink's monitor gave nothing"; exit 1; }
}
# The last sound is in once half a second more has arrived.
finish_recording() {
  stop_recording "$1" $RATE 2 || { echo "FAIL: the recording stopped"; exit 1; }
}
# play NAME PART: the player plays PART while it is recorded into NAME.
play() {
  record "$1"
  "$player" play "$work/game" "$2" >"$work/$1.labels" 2>"$work/player.log" ||
    { echo "FAIL: the player did not run: $(tail -n 3 "$work/player.log")"; exit 1; }
  finish_recording "$1"
}

loops() {
  play "$1" loops
  "$player" loops "$work/$1.raw"
}

# placed NAME on|off: a locator on every side of the player.
placed() {
  play "$1" "$([[ $2 == on ]] && echo placed || echo placed-off)"
  local rc=0
  "$player" placed "$work/$1.raw" >"$work/$1.heard" || rc=$?
  ((rc == 3)) && { grep DROPOUT "$work/$1.heard"; return 3; }
  paste -d ' ' "$work/$1.labels" "$work/$1.heard" | awk -v lead=$LEAST_LEAD \
    -v level=$LEAST_HIGH_LEVEL_DB -v shadow=$LEAST_SHADOW_DB -v front_back=$LEAST_FRONT_BACK_DB \
    -v labels="$(wc -l <"$work/$1.labels")" -v heard="$(wc -l <"$work/$1.heard")" '
    function verdict(ok, why) { if (!ok) { failed = 1; return "FAIL: " why } return "ok" }
    {
      side = $1; share[side] = $10
      printf "%-7s at (%s, %s, %s): right ear leads by %3d frames; right over left %+6.2f dB, " \
        "%+6.2f dB at 4-10 kHz; 4-10 kHz share %6.2f dB", side, $2, $3, $4, $7, $8, $9, $10
      if ($11 > 0) printf " (%d silent buffers left out)", $11
      if (side == "left" || side == "right") {
        s = side == "left" ? -1 : 1
        printf "  %s\n", verdict(s * $7 >= lead && s * $9 >= level && s * ($9 - $8) >= shadow,
                                 "the ears do not place it " side)
      } else printf "\n"
    }
    END {
      if (labels != heard || labels != 6) {
        printf "FAIL: played %d places, heard %d\n", labels, heard; exit 1
      }
      d = share["ahead"] - share["behind"]
      printf "ahead over behind at 4-10 kHz: %+.2f dB  %s\n", d,
        verdict(d >= front_back, "ahead and behind sound alike")
      d = share["above"] - share["level"]
      printf "above over level ahead at 4-10 kHz: %+.2f dB  %s\n", d,
        verdict(d >= front_back || d <= -front_back, "above and level sound alike")
      exit failed
    }'
}

busy_boss_room() {
  play "$1" boss
  "$player" boss "$work/$1.raw"
}

# The real program, under a private X server, driven by its keys: the first choice of every menu
# from the main menu on leads into play.
PLAY_SECONDS=30
xvfb_started=""
real_play() {
  if [[ -z $xvfb_started ]]; then
    start_xvfb
    xvfb_started=yes
    cp "$program" "$work/game/tinbrawl"
  fi
  rm -f "$work/game/"*.txt
  (cd "$work/game" && exec ./tinbrawl >"$work/$1.log" 2>&1) &
  local game=$! window _
  others+=("$game")
  window=$(game_window)
  [[ -n $window ]] || { echo "FAIL: no window titled Tinbrawl appeared"; return 1; }
  # A player's keys at a player's pace: the greeting, the menus into play, then walking to and
  # fro for the whole recording. The times are the play that is recorded, not waits.
  sleep 2
  for _ in 1 2 3 4 5; do
    xdotool key --window "$window" Return
    sleep 1.2
  done
  record "$1"
  local end=$((SECONDS + PLAY_SECONDS))
  while ((SECONDS < end)); do
    xdotool key --window "$window" Up
    sleep 0.7
    xdotool key --window "$window" Down
    sleep 0.7
  done
  finish_recording "$1"
  end_process "$game"
  "$player" silent "$work/$1.raw"
}

# attempt TITLE PART NAME ARGS...: runs the part. A recording that a dropout spoilt (exit 3: the
# stream lost buffers where the part measures something else) is made once more; a part that
# fails its checks fails the test at once, since a second run could only hide the fault.
failed=0
attempt() {
  local title=$1 part=$2 name=$3 n rc
  shift 3
  for ((n = 1; n <= ATTEMPTS; n++)); do
    echo "== $title (attempt $n)"
    rc=0
    "$part" "${name}_$n" "$@" || rc=$?
    ((rc == 0)) && return 0
    if ((rc != 3)); then
      echo "FAIL: $title"
      failed=1
      return 0
    fi
    echo "-- a dropout spoilt the recording"
  done
  echo "FAIL: $title: a dropout spoilt all $ATTEMPTS recordings"
  failed=1
}

attempt "loops starting and stopping" loops loops
attempt "the busiest boss fight" busy_boss_room boss
attempt "headphones ${TINBRAWL_HEADPHONES:-on}" placed placed "${TINBRAWL_HEADPHONES:-on}"
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  attempt "the real program in play" real_play play
else
  skip_part "the real program in play (Xvfb and xdotool are needed)" || failed=1
fi
exit $failed
