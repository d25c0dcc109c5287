#pragma once

#include <cstddef>
#include <memory>

namespace tinbrawl {

// Memory for the decoded samples of a whole sounds file, taken from the system in one piece and
// in large pages where it offers them: filling a fresh buffer one small page at a time cost more
// than decoding into it. It is not cleared, because the decoder writes every sample.
struct SampleMemoryRelease {
  size_t bytes = 0;
  void operator()(float* block) const;
};

using SampleMemory = std::unique_ptr<float[], SampleMemoryRelease>;

// Room for `count` floats, aligned to at least a cache line; null when `count` is 0 or the system
// refuses. Any thread may call it; the block may be written from several threads at once.
[[nodiscard]] SampleMemory reserve_sample_memory(size_t count);

}  // namespace tinbrawl
