#!/usr/bin/env bash
# The real program's check mode, as an update runs it before the swap: a copy in a folder of its
# own answers and ends with 0 beside a whole sounds.dat or none, and with 1 beside a damaged one;
# it needs no display (and opens no window) and no lock of a running copy.
#   check_mode_e2e.sh PROGRAM SOUNDS.DAT [EMULATOR]
set -euo pipefail
program=$1
sounds=$2
emulator=${3:-}
answer="Tinbrawl can start."
work=$(mktemp -d "${TMPDIR:-/tmp}/tinbrawl-check-mode.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
folder=$work/Łukasz
mkdir -p "$folder"
name=$(basename "$program")
cp "$program" "$folder/$name"
check() {  # check: the exit code; the output goes to $work/out
  local code=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 $emulator "$folder/$name" --check \
    >"$work/out" 2>/dev/null </dev/null) || code=$?
  echo "$code"
}
[[ $(check) == 0 ]] && grep -qF "$answer" "$work/out" || fail "without sounds.dat: $(cat "$work/out")"
cp "$sounds" "$folder/sounds.dat"
start=$(date +%s%N)
[[ $(check) == 0 ]] && grep -qF "$answer" "$work/out" || fail "with sounds.dat: $(cat "$work/out")"
echo "the check with sounds.dat took $((($(date +%s%N) - start) / 1000000)) ms"
head -c 100000 "$sounds" >"$folder/sounds.dat"
code=$(check)
[[ $code == 1 ]] && ! grep -qF "$answer" "$work/out" || fail "a damaged sounds.dat gave $code"
echo "the check mode answers, and refuses a damaged sounds.dat"
