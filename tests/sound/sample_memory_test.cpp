#include "sound/sample_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tinbrawl {
namespace {

// Sizes around a small page and a huge one, where the block is rounded and cut to alignment.
TEST(SampleMemory, EveryFloatAskedForCanBeWrittenAndReadBack) {
  constexpr size_t HUGE_PAGE_FLOATS = (size_t{2} << 20) / sizeof(float);
  for (const size_t count : {size_t{1}, size_t{16}, size_t{1023}, size_t{1025}, HUGE_PAGE_FLOATS,
                             HUGE_PAGE_FLOATS + 1, 3 * HUGE_PAGE_FLOATS - 5}) {
    const SampleMemory block = reserve_sample_memory(count);
    ASSERT_NE(block, nullptr) << count;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % 64, 0u) << count;
    // One float on every small page and the last one.
    for (size_t i = 0; i < count; i += 1024) block[i] = static_cast<float>(i);
    block[count - 1] = -1.0f;
    for (size_t i = 0; i + 1 < count; i += 1024)
      ASSERT_EQ(block[i], static_cast<float>(i)) << count;
    EXPECT_EQ(block[count - 1], -1.0f) << count;
  }
}

TEST(SampleMemory, NothingIsAskedOrNothingCanBeHad) {
  EXPECT_EQ(reserve_sample_memory(0), nullptr);
  // More than any address space holds: refused, not a crash.
  EXPECT_EQ(reserve_sample_memory(SIZE_MAX / 8), nullptr);
  EXPECT_EQ(reserve_sample_memory(SIZE_MAX), nullptr);
}

}  // namespace
}  // namespace tinbrawl
