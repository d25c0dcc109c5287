#!/usr/bin/env bash
# Runs clang-tidy's fault-finding checks (.clang-tidy) over the program's own sources and the
# sound tool, as the debug build compiles them; fails on any finding. Needs the debug build's
# compile_commands.json, so it runs after `cmake --preset debug`. The tests are left out: they
# would double the running time and are checked by running them under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
database=target/debug
if [[ ! -f $database/compile_commands.json ]]; then
  echo "check-tidy: no $database/compile_commands.json; run cmake --preset debug first" >&2
  exit 1
fi
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
if [[ -z $runner ]]; then
  echo "check-tidy: run-clang-tidy not found (Debian package clang-tidy)" >&2
  exit 1
fi
# The debug build uses GCC, whose warning options clang does not all know.
"$runner" -quiet -j "$(nproc)" -p "$database" -extra-arg=-Wno-unknown-warning-option \
  "^$root/src/" "^$root/tools/" > target/clang-tidy.log 2>&1 || {
  grep -E 'error:|note:' target/clang-tidy.log | sed 's/\x1b\[[0-9;]*m//g' >&2 || cat target/clang-tidy.log >&2
  echo "check-tidy: findings above (full output in target/clang-tidy.log)" >&2
  exit 1
}
echo "clang-tidy: $(grep -c '^clang-tidy' target/clang-tidy.log) files checked"
