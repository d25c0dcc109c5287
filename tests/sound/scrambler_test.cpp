#include "sound/scrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace tinbrawl {
namespace {

TEST(Scrambler, IsItsOwnInverse) {
  std::vector<uint8_t> body(1000);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 31);
  const std::vector<uint8_t> original = body;
  scramble_sounds(body, 0x1234);
  // Without this, a scrambler that changed nothing would pass the check below.
  EXPECT_NE(body, original);
  scramble_sounds(body, 0x1234);
  EXPECT_EQ(body, original);
}

TEST(Scrambler, FirstByteUsesBits24To31OfTheFirstAdvancedState) {
  // Seed 1 goes through 0x2001 and 0x2041 to 0x40822041, so the key byte is 0x40.
  uint64_t x = 1;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  std::vector<uint8_t> body = {0};
  scramble_sounds(body, 1);
  EXPECT_EQ(body[0], static_cast<uint8_t>(x >> 24));
}

// The key stream byte by byte, as the format states it.
std::vector<uint8_t> scrambled_one_byte_at_a_time(std::vector<uint8_t> body, uint64_t seed) {
  uint64_t x = seed;
  for (uint8_t& byte : body) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    byte ^= static_cast<uint8_t>(x >> 24);
  }
  return body;
}

TEST(Scrambler, LongBodiesCutIntoStretchesGiveTheBytesOfTheOneChain) {
  // From the sizes that take the one chain to several megabytes with ragged ends, on one thread
  // and on several.
  const size_t sizes[] = {0, 1, 7, 65536, 600000, 1053696, 1053697, 3 * 1048576 + 12345};
  const uint64_t seeds[] = {1, 0x5EED70B1A5C0FFEE, 0xFFFFFFFFFFFFFFFF};
  for (const size_t size : sizes) {
    std::vector<uint8_t> body(size);
    // The i / 251 term keeps the pattern from repeating every 256 bytes.
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<uint8_t>(i * 7 + i / 251);
    for (const uint64_t seed : seeds) {
      const std::vector<uint8_t> expected = scrambled_one_byte_at_a_time(body, seed);
      for (const unsigned workers : {1u, 3u, AUTOMATIC_WORKERS}) {
        std::vector<uint8_t> scrambled = body;
        scramble_sounds(scrambled, seed, workers);
        ASSERT_TRUE(scrambled == expected) << size << " bytes, seed " << seed << ", " << workers;
      }
    }
  }
}

// Every kernel this processor can run, on bodies that start at odd offsets from an aligned buffer
// (as the body of a file starts 8 bytes in, and any other alignment may come) and have odd lengths
// around the points where lanes, regions and batches begin: the word-wise path gives the bytes of
// the one chain, byte for byte.
TEST(Scrambler, EveryKernelGivesTheBytesOfTheOneChainAtOddLengthsAndOffsets) {
  const size_t stretch = (size_t{1} << 16) + 320;
  const size_t sizes[] = {0,
                          1,
                          7,
                          9,
                          513,
                          1023,
                          1025,
                          2047,
                          2049,
                          65536 + 5,
                          262144 + 13,
                          16 * stretch - 1,
                          16 * stretch + 1,
                          32 * stretch - 3,
                          32 * stretch + 7,
                          64 * stretch + 4097};
  const size_t offsets[] = {0, 1, 3, 7};
  const uint64_t seed = 0x5EED70B1A5C0FFEE;
  for (const size_t size : sizes) {
    std::vector<uint8_t> body(size);
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<uint8_t>(i * 13 + i / 509);
    const std::vector<uint8_t> expected = scrambled_one_byte_at_a_time(body, seed);
    for (const ScrambleKernel& kernel : usable_scramble_kernels()) {
      for (const size_t offset : offsets) {
        for (const unsigned workers : {1u, 3u}) {
          std::vector<uint8_t> buffer(offset + size + 16, 0xA5);
          std::copy(body.begin(), body.end(), buffer.begin() + static_cast<ptrdiff_t>(offset));
          scramble_sounds(std::span<uint8_t>(buffer).subspan(offset, size), seed, workers, kernel);
          ASSERT_TRUE(std::equal(expected.begin(), expected.end(),
                                 buffer.begin() + static_cast<ptrdiff_t>(offset)))
              << kernel.name << ": " << size << " bytes at offset " << offset << ", " << workers;
          // Nothing outside the body is touched.
          for (size_t i = 0; i < offset; ++i) ASSERT_EQ(buffer[i], 0xA5) << kernel.name;
          for (size_t i = offset + size; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xA5) << kernel.name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tinbrawl
