/*
 * Pins the generator's exact output and the number of draws each helper takes. Many tests run two
 * generators from the same seed, one through the helper and one through the plain draw that should
 * explain it. Equal states afterwards show that both advanced alike.
 */
#include "rng/rng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace tinbrawl {
namespace {

TEST(Rng, PublishedCheckValuesFromStateZero) {
  Rng rng(0x2545F4914F6CDD1D);  // the construction mix cancels: state 0
  EXPECT_EQ(rng.state(), 0u);
  EXPECT_EQ(rng.next_u64(), 0xE220A8397B1DCDAFu);
  EXPECT_EQ(rng.next_u64(), 0x6E789E6AA1B965F4u);
  EXPECT_EQ(rng.next_u64(), 0x06C45D188009454Fu);
}

TEST(Rng, ConstructionMixesTheSeed) {
  EXPECT_EQ(Rng(0).state(), 0x2545F4914F6CDD1Du);
  EXPECT_EQ(Rng(42).state(), 42u ^ 0x2545F4914F6CDD1Du);
}

TEST(Rng, BelowIsPlainModuloOfOneDraw) {
  for (uint64_t n : {1ull, 2ull, 3ull, 10ull, 26ull, 1000003ull}) {
    Rng a(7), b(7);
    EXPECT_EQ(a.below(n), b.next_u64() % n) << n;
    EXPECT_EQ(a.state(), b.state()) << n;
  }
}

TEST(Rng, BelowOneStillAdvances) {
  Rng rng(9);
  const uint64_t before = rng.state();
  EXPECT_EQ(rng.below(1), 0u);
  EXPECT_NE(rng.state(), before);
}

// A single candidate leaves the state alone, while five candidates cost the same one draw as
// below(5).
TEST(Rng, ChoiceAmongOneCandidateDrawsNothing) {
  Rng rng(9);
  const uint64_t before = rng.state();
  EXPECT_EQ(rng.choose_index(1), 0u);
  EXPECT_EQ(rng.state(), before);

  Rng mirror(9);
  EXPECT_EQ(rng.choose_index(5), mirror.below(5));
  EXPECT_EQ(rng.state(), mirror.state());
}

TEST(Rng, NextF64UsesTheTop53Bits) {
  Rng a(3), b(3);
  const double r = a.next_f64();
  // The divisor is 2 to the power 53, so the largest result is (2^53 - 1) / 2^53, just under 1.
  EXPECT_EQ(r, static_cast<double>(b.next_u64() >> 11) / 9007199254740992.0);
}

TEST(Rng, NextF64StaysInTheHalfOpenUnitInterval) {
  Rng zero = Rng::from_state(0);
  for (int i = 0; i < 100000; ++i) {
    const double r = zero.next_f64();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

TEST(Rng, ChanceIsStrictlyBelow) {
  Rng a(11), b(11);
  const double r = b.next_f64();
  // The chance is tried on a copy, so that a still has the same draw ahead for the next line.
  EXPECT_FALSE(Rng(a).chance(r));  // equal is not below
  EXPECT_TRUE(a.chance(std::nextafter(r, 2.0)));
  Rng c(5);
  EXPECT_FALSE(c.chance(0.0));
  EXPECT_TRUE(c.chance(1.0));
}

TEST(Rng, CopiesForkTheSequence) {
  Rng a(123);
  a.next_u64();
  Rng b = a;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next_u64(), b.next_u64());
}

TEST(Rng, BelowCoversItsRange) {
  Rng rng(77);
  std::set<uint64_t> seen;
  // The seed is fixed, so the outcome is the same on every run.
  for (int i = 0; i < 1000; ++i) {
    const uint64_t v = rng.below(26);
    ASSERT_LT(v, 26u);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 26u);
}

}  // namespace
}  // namespace tinbrawl
