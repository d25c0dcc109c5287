#!/usr/bin/env bash
# Runs one cross-built GoogleTest program under Wine (cmake/wine-run.sh), with deadlines that
# fail it with the state of every one of its threads instead of letting it hang until ctest's
# timeout: GoogleTest's first line ("[==========] Running ...") must come within
# TINBRAWL_WINE_START_SECONDS (default 120; later than that it is stuck in Wine's own start-up,
# before any code of ours ran), and the program must end within TINBRAWL_WINE_RUN_SECONDS
# (default 240; the slowest program takes about 20).
#   wine_test.sh PROGRAM.exe [ARGUMENTS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"
start_seconds=${TINBRAWL_WINE_START_SECONDS:-120}
run_seconds=${TINBRAWL_WINE_RUN_SECONDS:-240}
output=$(mktemp "${TMPDIR:-/tmp}/tinbrawl-wine-test.XXXXXX")
trap 'rm -f "$output"' EXIT

# The program, through Wine's loader, keeps the process id it is started with.
"$here/../cmake/wine-run.sh" "$@" >"$output" 2>&1 &
program=$!
# What it prints, as it prints it, until it ends.
tail -n +1 -f --pid="$program" "$output" &
printer=$!
started() { grep -qF '[==========] Running' "$output" || ! alive "$program"; }

# threads PID: each thread of the process and what it waits in.
threads() {
  local task
  for task in /proc/"$1"/task/*; do
    echo "  thread ${task##*/} $(cat "$task/comm" 2>/dev/null): in $(cat "$task/wchan" 2>/dev/null)," \
      "system call $(cut -d' ' -f1-2 "$task/syscall" 2>/dev/null)"
  done
}
# descendants PID: the process's children, theirs, and so on.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# stuck WHAT: the program is stuck; says where each of its threads waits, ends it, fails.
stuck() {
  echo "FAIL: $(basename "$1") $2 (WINEPREFIX ${WINEPREFIX:-of the project}). Its processes:"
  local pid
  for pid in "$program" $(descendants "$program"); do
    echo " process $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    threads "$pid"
    ls -l "/proc/$pid/fd" 2>/dev/null | sed -n 's/.* \([0-9]*\) -> \(pipe:.*\|socket:.*\)/   fd \1: \2/p'
  done
  echo " the Wine processes of the machine:"
  ps -eo pid,ppid,etimes,stat,wchan:24,args | grep -i 'wine\|\.exe' | grep -v grep | sed 's/^/   /'
  kill -KILL "$program" $(descendants "$program") 2>/dev/null
  wait "$printer"
  exit 1
}
wait_for "$start_seconds" started ||
  stuck "$1" "did not start under Wine within $start_seconds s: nothing of the program ran"
wait_while "$run_seconds" alive "$program" || stuck "$1" "did not end within $run_seconds s"
code=0
wait "$program" || code=$?
wait "$printer"
exit "$code"
