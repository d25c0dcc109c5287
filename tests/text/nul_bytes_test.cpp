/*
 * Checks that NUL bytes are dropped wherever they stand; explicit lengths keep them in the test
 * strings.
 */
#include "text/nul_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace tinbrawl {
namespace {

TEST(WithoutNulBytes, KeepsEverythingElseInOrder) {
  EXPECT_EQ(without_nul_bytes(std::string("\0a\0\0b c\0", 8)), "ab c");
  EXPECT_EQ(without_nul_bytes(std::string("\0\0", 2)), "");
  EXPECT_EQ(without_nul_bytes("h\xC3\xA9llo"), "h\xC3\xA9llo");
}

}  // namespace
}  // namespace tinbrawl
