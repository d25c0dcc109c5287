#!/usr/bin/env bash
# What the game costs at rest in its main menu, set against a trivial SDL2 program with the same
# 512-frame sound buffer (bench/idle_sdl.cpp), both measured in one run: under Xvfb, with a
# private PulseAudio server whose default sink is a null sink, and a private speech-dispatcher
# speaking into a second one. Each program is left to settle, then its whole-process CPU time
# (and each thread's, with its wake-ups) is read from /proc over the measured seconds.
# Usage: idle_cpu.sh GAME SOUNDS_DAT IDLE_SDL [SECONDS [ROUNDS]]  (10 s, 3 rounds)
# Build: cmake --preset bench && cmake --build --preset bench --target tinbrawl sounds_dat bench_idle_sdl
#        bash bench/idle_cpu.sh target/bench/bin/tinbrawl target/bench/bin/sounds.dat \
#          target/bench/bench/bench_idle_sdl
set -euo pipefail
shopt -s inherit_errexit
game_program=$(realpath "$1")
sounds=$(realpath "$2")
idle_sdl=$(realpath "$3")
seconds=${4:-10}
rounds=${5:-3}
settle=8
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../tests/sound/listening_session.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || skip "Xvfb and xdotool are needed"

start_pulse_server
add_null_sink speech s16le 22050 1 mono
add_null_sink out float32le 48000 2 front-left,front-right
start_speechd 3 speech

start_xvfb

# cpu_ns PID: nanoseconds on a processor so far, of every thread of the process.
cpu_ns() {
  local total=0 task run
  for task in /proc/"$1"/task/*; do
    read -r run _ <"$task/schedstat" 2>/dev/null || continue
    total=$((total + run))
  done
  echo "$total"
}

# threads PID: one line per thread: id, name, nanoseconds on a processor, context switches.
threads() {
  local task run name switches
  for task in /proc/"$1"/task/*; do
    read -r run _ <"$task/schedstat" 2>/dev/null || continue
    name=$(tr ' ' '_' <"$task/comm")
    switches=$(awk '/ctxt_switches/ {s += $2} END {print s}' "$task/status")
    echo "${task##*/} $name $run $switches"
  done
}

# snapshot NAME PID N: the threads of the process now, into $work/NAME.N, and its whole time.
snapshot() {
  threads "$2" >"$work/$1.$3"
  cpu_ns "$2" >"$work/$1.$3.total"
}

# report NAME FROM TO WALL_NS: each thread's share of one core and wake-ups a second between two
# snapshots, then the whole process's share.
report() {
  awk -v wall="$4" -v name="$1" '
    NR == FNR { run[$1] = $3; sw[$1] = $4; next }
    ($1 in run) {
      printf "  %-8s thread %-16s %5.2f %% of a core, %6.1f wake-ups/s\n", name, $2,
        100 * ($3 - run[$1]) / wall, ($4 - sw[$1]) * 1e9 / wall
    }' "$work/$1.$2" "$work/$1.$3" >&2
  echo "scale=3; 100 * ($(cat "$work/$1.$3.total") - $(cat "$work/$1.$2.total")) / $4" | bc
}

# Both at once, so that whatever else the machine does weighs on both alike.
"$idle_sdl" >"$work/idle_sdl.log" 2>&1 &
idle_pid=$!
others+=("$idle_pid")
mkdir -p "$work/game"
cp "$game_program" "$work/game/tinbrawl"
cp "$sounds" "$work/game/sounds.dat"
(cd "$work/game" && exec ./tinbrawl >"$work/game.log" 2>&1) &
game_pid=$!
others+=("$game_pid")
for _ in $(seq 200); do xdotool search --name '^Tinbrawl$' >/dev/null 2>&1 && break; sleep 0.05; done
# The greeting is spoken and the start-up work done.
sleep "$settle"
for pid in "$idle_pid" "$game_pid"; do
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: a program ended early:"; tail -n 5 "$work"/*.log; exit 1; }
done
# Several windows one after the other, so that a burst of other work on the machine shows as one
# odd window rather than as the result.
snapshot idle_sdl "$idle_pid" 0
snapshot game "$game_pid" 0
times=("$(date +%s%N)")
for round in $(seq "$rounds"); do
  sleep "$seconds"
  snapshot idle_sdl "$idle_pid" "$round"
  snapshot game "$game_pid" "$round"
  times+=("$(date +%s%N)")
  wall=$((times[round] - times[round - 1]))
  echo "window $round:" >&2
  idle_share=$(report idle_sdl $((round - 1)) "$round" "$wall")
  game_share=$(report game $((round - 1)) "$round" "$wall")
  echo "window $round of $seconds s: trivial SDL2 program $idle_share %, game $game_share % of a core," \
    "ratio $(echo "scale=2; $game_share / $idle_share" | bc)"
done
wall=$((times[rounds] - times[0]))
idle_share=$(report idle_sdl 0 "$rounds" "$wall" 2>/dev/null)
game_share=$(report game 0 "$rounds" "$wall" 2>/dev/null)
echo "over all $((rounds * seconds)) s: trivial SDL2 program $idle_share %, game in its main menu" \
  "$game_share % of a core"
echo "ratio game / trivial: $(echo "scale=2; $game_share / $idle_share" | bc) (the aim: 1.5 at most)"
