// Cases that skip, for tests/harness_test.sh to run with and without TINBRAWL_CI.
#include <gtest/gtest.h>

TEST(Probe, SkipsForWantOfAPackage) {
  GTEST_SKIP() << "brltty is not installed";
}

TEST(Probe, SkipsForWhatNoPackageGives) {
  GTEST_SKIP() << "this system lets no process mount a small disk of its own";
}

TEST(Probe, Passes) {
  EXPECT_EQ(1 + 1, 2);
}
