#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tinbrawl {
namespace {

TEST(Reading, Utf8Validity) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"volume=8", true},
      {"caf\xC3\xA9", true},
      {"\xE2\x82\xAC \xF0\x9F\x92\xBE", true},
      {"\xEF\xBB\xBFTinbrawl", true},
      {"\xFF", false},
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Reading, InvalidSequencesBecomeOneReplacementEach) {
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(utf8_with_replacements("ok"), "ok");
  EXPECT_EQ(utf8_with_replacements("a\xFF"
                                   "b"),
            "a" + fffd + "b");
  // A cut-short sequence is one replacement; the byte that broke it starts afresh.
  EXPECT_EQ(utf8_with_replacements("\xE2\x82"
                                   "A"),
            fffd + "A");
  EXPECT_EQ(utf8_with_replacements("\xF0\x9F\x92"), fffd);
  EXPECT_EQ(utf8_with_replacements("\xED\xA0\x80"), fffd + fffd + fffd);
  EXPECT_EQ(utf8_with_replacements("\xC3\xA9\x80"), "\xC3\xA9" + fffd);
}

TEST(Reading, TrimTakesUnicodeWhiteSpaceFromBothEnds) {
  EXPECT_EQ(trim("  4 "), "4");
  EXPECT_EQ(trim("\t\r\n4\v\f"), "4");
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

TEST(Reading, LinesDropOneCarriageReturnAtTheirEnd) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(split_lines("a\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(split_lines("a\r\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(split_lines("a\r\r\n\nb"), (Lines{"a\r", "", "b"}));
  EXPECT_EQ(split_lines(""), Lines{});
  EXPECT_EQ(split_lines("\n"), Lines{""});
}

TEST(Reading, CommasSplitIntoPiecesThatMayBeEmpty) {
  using Pieces = std::vector<std::string_view>;
  EXPECT_EQ(split_commas("1,2, 3"), (Pieces{"1", "2", " 3"}));
  EXPECT_EQ(split_commas(""), Pieces{""});
  EXPECT_EQ(split_commas("1,"), (Pieces{"1", ""}));
}

TEST(Reading, UnsignedNumbers) {
  const struct {
    const char* text;
    uint64_t max;
    std::optional<uint64_t> value;
  } cases[] = {
      {"0", UINT32_MAX, 0},
      {"+7", UINT32_MAX, 7},
      {"007", UINT32_MAX, 7},
      {"4294967295", UINT32_MAX, 4294967295u},
      {"4294967296", UINT32_MAX, std::nullopt},
      {"255", UINT8_MAX, 255},
      {"256", UINT8_MAX, std::nullopt},
      {"18446744073709551615", UINT64_MAX, UINT64_MAX},
      {"18446744073709551616", UINT64_MAX, std::nullopt},
      {"", UINT32_MAX, std::nullopt},
      {"+", UINT32_MAX, std::nullopt},
      {"-3", UINT32_MAX, std::nullopt},
      {"-0", UINT32_MAX, std::nullopt},
      {"++1", UINT32_MAX, std::nullopt},
      {"1 ", UINT32_MAX, std::nullopt},
      {"loud", UINT32_MAX, std::nullopt},
      {"0x10", UINT32_MAX, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_unsigned(c.text, c.max), c.value) << c.text;
}

TEST(Reading, SignedNumbers) {
  const struct {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+42", 42},
      {"-42", -42},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"1,000", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_signed(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace tinbrawl
