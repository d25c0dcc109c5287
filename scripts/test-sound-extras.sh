#!/usr/bin/env bash
# The sound checks that need a build of their own, optimised and built with ThreadSanitizer under
# target/tsan: the voice-list and loading threading tests, and the mixer's exactness tests again,
# since an optimising compiler could break the kernels' bits where the debug build does not (a
# fused multiply-add, say). Called by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B target/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINBRAWL_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build target/tsan --target sound_threads_test sound_test
echo "ThreadSanitizer: one thread edits the voices while another runs the audio callback; sounds.dat loaded on several threads"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" target/tsan/tests/sound/sound_threads_test
echo "The mixing kernels against the mixing rules, optimised"
target/tsan/tests/sound/sound_test --gtest_filter='MixVoices.*:MixKernels.*:MixerCallback.*'
