#!/usr/bin/env bash
# Speech as the player hears it: everything is spoken into a null sink of a private PulseAudio
# server, recorded from its monitor, and judged by its voiced time (tests/speech/voiced_time.py).
# Usage: speech_by_ear.sh MODE SAY [PROGRAM SOUNDS_DAT]
#   speechd   queued and interrupted messages through a private speech-dispatcher
#   espeak    the same through espeak-ng, with no speech-dispatcher to be reached
#   greeting  the real program's greeting while a local update check answers at once; PROGRAM is
#             built to look for updates at the website named in TINBRAWL_TEST_WEBSITE
# Exits 77 (skipped) only when the audio server or the speech server cannot be started. With
# TINBRAWL_KEEP_RECORDINGS=FOLDER the recordings (raw mono float32, 16 kHz) are kept there.
set -euo pipefail
# A failure inside $(...) fails the whole test.
shopt -s inherit_errexit
mode=$1
say=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../sound/listening_session.sh"
RATE=16000

start_pulse_server
add_null_sink speech s16le $RATE 1 mono

# record NAME: records the sink's monitor as raw mono float32 into $work/NAME.raw, from the moment
# it flows.
record() {
  local file=$work/$1.raw
  parec -d speech.monitor --raw --format=float32le --rate=$RATE --channels=1 --channel-map=mono \
    --latency-msec=100 >"$file" &
  recorder_pid=$!
  wait_for_recording "$file" $((RATE * 4 / 10)) || { echo "FAIL: the sink's monitor gave nothing" >&2; exit 1; }
}
# heard NAME: waits until what is said has been followed by two seconds of silence, stops the
# recording and prints its voiced seconds.
heard() {
  local file=$work/$1.raw
  echo "$(date +%T.%N | cut -c1-12) $1: waiting for the silence" >&2
  timeout 90 python3 "$here/voiced_time.py" --wait-quiet 2 "$file" $RATE >/dev/null
  stop_recording_now
  python3 "$here/voiced_time.py" "$file" $RATE
}

# measure NAME COMMAND...: records the sink while COMMAND runs and until its speech has been
# followed by two seconds of silence; prints the voiced seconds.
measure() {
  local name=$1
  shift
  echo "$(date +%T.%N | cut -c1-12) $name: recording" >&2
  record "$name"
  echo "$(date +%T.%N | cut -c1-12) $name: speaking" >&2
  "$@" >>"$work/commands.log" 2>&1 || { echo "FAIL: $* did not run:" >&2; tail -n 5 "$work/commands.log" >&2; exit 1; }
  heard "$name"
}

# warm_up OUTLET: the first message, heard to its end, must have been taken by OUTLET. A speech
# server's first message also starts its output module, late, which no measurement should see.
warm_up() {
  local voiced
  voiced=$(measure ready "$say" "Ready.")
  [[ $(tail -n 1 "$work/commands.log") == "$1" ]] || { echo "FAIL: $1 did not take the message"; exit 1; }
  (($(echo "$voiced > 0.1" | bc -l))) || { echo "FAIL: nothing was heard from $1"; exit 1; }
}

failed=0
# check TEXT CONDITION: CONDITION is a bc expression.
check() {
  if (($(echo "$2" | bc -l))); then
    echo "ok: $1"
  else
    echo "FAIL: $1 ($2)"
    failed=1
  fi
}

S1="A new game on Normal, as an AMD computer."
S2="Level 1. The Intel 8086 is waiting in the last room."
S3="Room 1 of 2, a warehouse. 4 things to smash."
LONG="This is a long sentence about the rooms of the level, the printers and the modems that wait \
in them, and the boss at the end."
SHORT="Main menu."
# The interrupting message comes this long after the long one was handed over.
BEFORE_INTERRUPT=1.5

# Queued and interrupted messages through the outlet table the game makes, with or without a
# speech server. Each sentence alone is spoken with a pause long enough for it to end first.
# Voiced times repeat within 0.1 s from run to run, also on a busy machine: queued came within
# 1 % of the sum alone (about 9 s), a lost sentence costs at least 2.3 s of it; the cut long
# sentence came to 2.1 to 2.2 s against a bound of 2.7 s, where speaking it whole gives 6.5 s.
queued_and_interrupted() {
  local alone queued long short interrupted
  # Each has ended long before the next comes.
  alone=$(measure alone "$say" "$S1" --pause 6 "$S2" --pause 6 "$S3")
  queued=$(measure queued "$say" "$S1" "$S2" "$S3")
  echo "each alone, added up: $alone s; queued in one frame: $queued s"
  check "the three queued sentences are heard whole" "$queued >= 0.8 * $alone"
  check "and never twice" "$queued <= 1.1 * $alone"

  long=$(measure long "$say" "$LONG")
  short=$(measure short "$say" "$SHORT")
  interrupted=$(measure interrupted "$say" "$LONG" --pause $BEFORE_INTERRUPT --interrupt "$SHORT")
  echo "long alone: $long s; short alone: $short s; long cut after $BEFORE_INTERRUPT s by the short one: $interrupted s"
  check "the long sentence is long enough to show a cut" "$long >= $BEFORE_INTERRUPT + $short + 2"
  check "the interrupting sentence is heard" "$interrupted >= $short + 0.1"
  check "the long one stops when the short one comes" \
    "$interrupted <= $BEFORE_INTERRUPT + $short + 0.4"
}

case $mode in
  speechd)
    start_speechd
    warm_up speech-dispatcher
    queued_and_interrupted
    ;;
  espeak)
    # A socket no server has: libspeechd finds nothing and starts nothing there.
    export SPEECHD_ADDRESS=unix_socket:$work/no-speechd-here.sock
    warm_up espeak-ng
    queued_and_interrupted
    ;;
  greeting)
    program=$3
    sounds=$4
    command -v Xvfb >/dev/null || skip "Xvfb is not installed"
    start_speechd
    warm_up speech-dispatcher
    export SDL_AUDIODRIVER=dummy
    start_xvfb

    mkdir -p "$work/site/linux"
    # On a port the system picks, read back from the server's first line once it listens.
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/site.log" 2>&1 &
    others+=($!)
    serving() { grep -q '^Serving HTTP on .* port [0-9]' "$work/site.log"; }
    wait_for 10 serving ||
      { echo "FAIL: the web server did not start: $(tail -n 1 "$work/site.log")"; exit 1; }
    port=$(sed -n 's/^Serving HTTP on .* port \([0-9]*\) .*/\1/p' "$work/site.log" | head -n 1)
    wait_for 10 curl -s -o /dev/null "http://127.0.0.1:$port/" ||
      { echo "FAIL: no web server answers on port $port"; exit 1; }
    export TINBRAWL_TEST_WEBSITE=http://127.0.0.1:$port
    # announce VERSION: the update information the website gives Linux copies of the game.
    announce() {
      printf 'Tinbrawl update information\nVersion: %s\nZip: Tinbrawl %s.zip\nSize: 1000\nSHA-256: %s\n\nNotes.\n' \
        "$1" "$1" "$(printf '%064d' 0)" >"$work/site/linux/update.txt"
    }
    # start_up NAME: the game started afresh in its own folder, heard until it falls silent.
    start_up() {
      rm -rf "$work/game"
      mkdir -p "$work/game"
      cp "$program" "$work/game/tinbrawl"
      cp "$sounds" "$work/game/sounds.dat"
      (cd "$work/game" && exec ./tinbrawl >"$work/game.log" 2>&1) &
      game=$!
      others+=("$game")
      # Started once its window is there.
      for _ in $(seq 200); do
        xdotool search --name '^Tinbrawl$' >/dev/null 2>&1 && return 0
        sleep 0.05
      done
      echo "FAIL: no window titled Tinbrawl appeared: $(tail -n 3 "$work/game.log")" >&2
      end_process "$game"
      exit 1
    }
    close_game() {
      end_process "$game"
    }
    heard_start_up() {
      local name=$1
      record "$name"
      start_up
      heard "$name"
      close_game
    }
    announcement="A new version is out: Beta 0.4. To get it, pick Update to Beta 0.4 in the main menu."
    # Measured: the greeting 3.8 s, the news 5.5 s, both together 9.3 s, each within 0.1 s from
    # run to run; the greeting cut by the news leaves well under a second of it.

    # The website knows no newer version, which an automatic check keeps quiet about.
    announce 0.3.0
    alone=$(heard_start_up greeting_alone)
    grep -q '"GET /linux/update.txt' "$work/site.log" || { echo "FAIL: the game did not check for updates"; failed=1; }
    news=$(measure announcement "$say" "$announcement")
    announce 0.4.0
    : >"$work/site.log"
    both=$(heard_start_up greeting_and_news)
    grep -q '"GET /linux/update.txt' "$work/site.log" || { echo "FAIL: the game did not check for updates"; failed=1; }
    echo "greeting alone: $alone s; the news alone: $news s; greeting with the news at once: $both s"
    check "the news is heard" "$both >= $alone + 0.5 * $news"
    check "the greeting is heard whole before the news" "$both - $news >= 0.9 * $alone"
    ;;
  *)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
exit $failed
