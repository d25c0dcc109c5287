#!/usr/bin/env bash
# The sound checks that need a build of their own: the voice-list and loading threading tests, built with
# ThreadSanitizer under target/tsan. Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B target/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINBRAWL_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build target/tsan --target sound_threads_test
echo "ThreadSanitizer: one thread edits the voices while another runs the audio callback; sounds.dat loaded on several threads"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" target/tsan/tests/sound/sound_threads_test
