/*
 * Checks trim and is_blank against Unicode white space given as UTF-8. Literal strings cover
 * trimming, and a table of code points, encoded by the helper below, probes is_blank on both sides
 * of the ranges. Broken bytes must not count as blank.
 */
#include "text/white_space.h"

#include <gtest/gtest.h>

#include <string>

#include "text/utf16.h"

namespace tinbrawl {
namespace {

// One code point as UTF-8, through the converter that has tests of its own.
std::string utf8(char32_t code_point) {
  if (code_point < 0x10000)
    return utf8_from_utf16(std::u16string(1, static_cast<char16_t>(code_point)));
  // Builds a surrogate pair. For U+1F600 the offset is F600, whose upper bits give 3D and lower
  // ten bits 200, hence D83D DE00.
  const char32_t offset = code_point - 0x10000;
  return utf8_from_utf16(std::u16string{static_cast<char16_t>(0xD800 + (offset >> 10)),
                                        static_cast<char16_t>(0xDC00 + (offset & 0x3FF))});
}

TEST(Trim, TakesUnicodeWhiteSpaceFromBothEnds) {
  EXPECT_EQ(trim("  4 "), "4");
  EXPECT_EQ(trim("\t\r\n4\v\f"), "4");
  // A no-break space in front and an ideographic space behind. The literal is split because 4 is a
  // hex digit and would otherwise join the \xA0 escape.
  EXPECT_EQ(trim("\xC2\xA0"
                 "4\xE3\x80\x80"),
            "4");
  EXPECT_EQ(trim(" a b "), "a b");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
  // A replacement character and other letters are not white space.
  EXPECT_EQ(trim("\xEF\xBF\xBD "), "\xEF\xBF\xBD");
  EXPECT_EQ(trim("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_TRUE(is_blank(" \t\xE2\x80\x83"));
  EXPECT_FALSE(is_blank(" x "));
}

TEST(IsBlank, EveryWhiteSpaceCodePointAndItsNeighbours) {
  struct Case {
    char32_t code_point;
    bool white_space;
  };
  // Neighbours catch a range that is one too wide or too narrow, such as 200A against 200B.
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
    // The unary plus turns the char32_t into a plain integer, which a stream prints as a number.
    EXPECT_EQ(is_blank(utf8(c.code_point)), c.white_space) << std::hex << "U+" << +c.code_point;
    EXPECT_EQ(is_blank(" " + utf8(c.code_point) + "\t"), c.white_space)
        << std::hex << "U+" << +c.code_point << " between spaces";
  }
}

TEST(IsBlank, BrokenUtf8IsNeverBlank) {
  // C0 A0 and E0 80 A0 are overlong spellings of a space, and E3 80 is an ideographic space cut
  // short; a lenient decoder could take them for blanks.
  for (const char* broken : {"\x80", " \xBF ", "\xC0\xA0", "\xE0\x80\xA0", "\xED\xA0\x80",
                             "\xF4\x90\x80\x80", "\xE3\x80", "\xF8\x88\x80\x80\x80", "\xFF"}) {
    EXPECT_FALSE(is_blank(broken)) << broken;
  }
  EXPECT_TRUE(is_blank(""));
}

}  // namespace
}  // namespace tinbrawl
