/*
 * Checks that case folding touches ASCII letters only: the UTF-8 bytes of ä and Ä differ and stay
 * unequal.
 */
#include "text/ascii.h"

#include <gtest/gtest.h>

namespace tinbrawl {
namespace {

TEST(AsciiCase, OnlyAsciiLettersFold) {
  EXPECT_TRUE(equals_ignoring_ascii_case("Target", "tARGET"));
  EXPECT_FALSE(equals_ignoring_ascii_case("targets", "target"));
  EXPECT_FALSE(equals_ignoring_ascii_case("t\xC3\xA4rget", "T\xC3\x84RGET"));
  EXPECT_EQ(ascii_lower("ABC def 0F"), "abc def 0f");
}

}  // namespace
}  // namespace tinbrawl
