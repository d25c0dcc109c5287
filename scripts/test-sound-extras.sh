#!/usr/bin/env bash
# The sound checks that need builds of their own: the libFuzzer targets (clang, under
# target/fuzz), each run for a few seconds, and the voice-list threading test under
# ThreadSanitizer (under target/tsan). Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${TINBRAWL_FUZZ_SECONDS:-15}

echo "== ThreadSanitizer: the voice list shared with the audio callback"
cmake -S . -B target/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINBRAWL_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build target/tsan --target sound_threads_test
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" target/tsan/tests/sound/sound_threads_test

echo "== libFuzzer: sounds.dat and the sound catalogue, ${fuzz_seconds} s each"
cmake -S . -B target/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTINBRAWL_TESTS=OFF -DTINBRAWL_BENCHMARKS=OFF -DTINBRAWL_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build target/fuzz --target sound_dat_fuzz sound_catalogue_fuzz
run_fuzzer() {
  local name=$1
  shift
  # Grows a working copy of the committed seeds; the seeds themselves stay as they are.
  local corpus=target/fuzz/corpus/$name
  mkdir -p "$corpus"
  if ! "target/fuzz/fuzz/${name}_fuzz" "$@" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 "$corpus" "fuzz/corpus/$name" >"target/fuzz/$name.log" 2>&1; then
    tail -n 60 "target/fuzz/$name.log"
    echo "fuzzer $name failed; its log is target/fuzz/$name.log"
    return 1
  fi
  grep -E "^stat::number_of_executed_units|^Done" "target/fuzz/$name.log" | sed "s/^/$name: /"
}
run_fuzzer sound_dat -dict=fuzz/sound_dat.dict
run_fuzzer sound_catalogue
