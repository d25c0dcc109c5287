/*
 * Checks the two text helpers of the speech code: is_blank, which decides whether a text holds
 * nothing but white space, and without_nul_bytes. Valid code points are encoded by a small helper,
 * while broken UTF-8 is written out byte by byte.
 */
#include "speech/text.h"

#include <gtest/gtest.h>

#include <string>

namespace tinbrawl {
namespace {

// Picks the length by range and spreads the bits over it, six to each continuation byte: U+00A0
// gives C2 A0 and U+3000 gives E3 80 80. Surrogates and values above U+10FFFF are not checked for.
std::string utf8(char32_t code_point) {
  std::string out;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

TEST(IsBlank, EveryWhiteSpaceCodePointAndItsNeighbours) {
  struct Case {
    char32_t code_point;
    bool white_space;
  };
  const Case cases[] = {
      {0x0008, false}, {0x0009, true},  {0x000D, true},  {0x000E, false}, {0x001F, false},
      {0x0020, true},  {0x0021, false}, {0x0084, false}, {0x0085, true},  {0x0086, false},
      {0x009F, false}, {0x00A0, true},  {0x00A1, false}, {0x167F, false}, {0x1680, true},
      {0x1681, false}, {0x180E, false}, {0x1FFF, false}, {0x2000, true},  {0x2005, true},
      {0x200A, true},  {0x200B, false}, {0x2027, false}, {0x2028, true},  {0x2029, true},
      {0x202A, false}, {0x202F, true},  {0x2030, false}, {0x205F, true},  {0x2060, false},
      {0x2FFF, false}, {0x3000, true},  {0x3001, false}, {0xFEFF, false}, {0x1F600, false},
  };
  for (const Case& c : cases) {
    // The unary plus turns the char32_t into a plain integer, which a stream can print as a hex
    // number.
    EXPECT_EQ(is_blank(utf8(c.code_point)), c.white_space) << std::hex << "U+" << +c.code_point;
    EXPECT_EQ(is_blank(" " + utf8(c.code_point) + "\t"), c.white_space)
        << std::hex << "U+" << +c.code_point << " between spaces";
  }
}

TEST(IsBlank, BrokenUtf8IsNeverBlank) {
  // Several of these would be white space to a lax decoder: C0 A0 and E0 80 A0 are overlong
  // spaces, and E3 80 is U+3000 cut short. ED A0 80 is a surrogate and F4 90 80 80 lies just above
  // U+10FFFF.
  for (const char* broken : {"\x80", " \xBF ", "\xC0\xA0", "\xE0\x80\xA0", "\xED\xA0\x80",
                             "\xF4\x90\x80\x80", "\xE3\x80", "\xF8\x88\x80\x80\x80", "\xFF"}) {
    EXPECT_FALSE(is_blank(broken)) << broken;
  }
  EXPECT_TRUE(is_blank(""));
}

TEST(WithoutNulBytes, KeepsEverythingElseInOrder) {
  EXPECT_EQ(without_nul_bytes(std::string("\0a\0\0b c\0", 8)), "ab c");
  EXPECT_EQ(without_nul_bytes(std::string("\0\0", 2)), "");
  EXPECT_EQ(without_nul_bytes("h\xC3\xA9llo"), "h\xC3\xA9llo");
}

}  // namespace
}  // namespace tinbrawl
