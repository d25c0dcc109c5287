#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the fuzz preset, under target/fuzz) and runs each one
# for a short while. Any crash, hang, leak or sanitizer report fails the run; its input is kept
# in target/fuzz/artifacts/. TINBRAWL_FUZZ_SECONDS sets the time per target (default 15).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${TINBRAWL_FUZZ_SECONDS:-15}"
cmake --preset fuzz
cmake --build --preset fuzz

mkdir -p target/fuzz/artifacts
shopt -s nullglob
fuzzers=(target/fuzz/fuzz/*_fuzz)
[[ ${#fuzzers[@]} -gt 0 ]] || { echo "No fuzz targets were built" >&2; exit 1; }
for fuzzer in "${fuzzers[@]}"; do
  name="$(basename "$fuzzer")"
  corpus="target/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [[ -d "fuzz/corpus/${name%_fuzz}" ]] && seeds=("fuzz/corpus/${name%_fuzz}")
  echo "Fuzzing $name for $seconds seconds"
  # The working corpus grows in target/ from run to run; the seeds in fuzz/corpus stay as they are.
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="target/fuzz/artifacts/$name-" \
    "$corpus" "${seeds[@]}" 2>"target/fuzz/$name.log" || {
    tail -n 60 "target/fuzz/$name.log" >&2
    echo "$name failed; see target/fuzz/$name.log and target/fuzz/artifacts/" >&2
    exit 1
  }
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|cov:' "target/fuzz/$name.log" | tail -n 3
done
