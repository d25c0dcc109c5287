#include "rng/start_seed.h"

#include <gtest/gtest.h>

namespace tinbrawl {
namespace {

// One SplitMix64 output step, written out here independently of the generator.
uint64_t splitmix_step(uint64_t x) {
  uint64_t z = x + 0x9E3779B97F4A7C15;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

TEST(StartSeed, MixesClockAndProcessId) {
  const uint64_t ns = 1'766'000'000'123'456'789;
  EXPECT_EQ(start_seed(ns, 4242), splitmix_step((ns ^ 0x2545F4914F6CDD1D) ^ (4242ull << 29)));
  EXPECT_NE(start_seed(ns, 4242), start_seed(ns, 4243));
  EXPECT_NE(start_seed(ns, 4242), start_seed(ns + 1, 4242));
}

TEST(StartSeed, ClockBefore1970UsesTheFixedWord) {
  EXPECT_EQ(start_seed(std::nullopt, 7), splitmix_step(0x2545F4914F6CDD1A ^ (7ull << 29)));
  // State 0 gives the generator's first published output.
  EXPECT_EQ(start_seed(0x2545F4914F6CDD1D, 0), 0xE220A8397B1DCDAFu);
}

}  // namespace
}  // namespace tinbrawl
