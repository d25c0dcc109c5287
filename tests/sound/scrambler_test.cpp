#include "sound/scrambler.h"

#include <gtest/gtest.h>

#include <vector>

namespace tinbrawl {
namespace {

TEST(Scrambler, IsItsOwnInverse) {
  std::vector<uint8_t> body(1000);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 31);
  const std::vector<uint8_t> original = body;
  scramble_sounds(body, 0x1234);
  EXPECT_NE(body, original);
  scramble_sounds(body, 0x1234);
  EXPECT_EQ(body, original);
}

TEST(Scrambler, FirstByteUsesBits24To31OfTheFirstAdvancedState) {
  uint64_t x = 1;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  std::vector<uint8_t> body = {0};
  scramble_sounds(body, 1);
  EXPECT_EQ(body[0], static_cast<uint8_t>(x >> 24));
}

}  // namespace
}  // namespace tinbrawl
