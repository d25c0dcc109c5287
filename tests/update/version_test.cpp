/*
 * Pins down how version text becomes a list of numbers, how two lists compare and what name is
 * spoken for one. The comparison and naming tests rest on the parsing rules checked first, and one
 * table is tied to the program's current version.
 */
#include <gtest/gtest.h>

#include "update/version.h"

namespace tinbrawl {
namespace {

TEST(Version, ParsesDotSeparatedNumbersWithWhiteSpaceAndPlusSigns) {
  EXPECT_EQ(parse_version("0.3.0"), (Version{0, 3, 0}));
  EXPECT_EQ(parse_version(" +1 . 2 "), (Version{1, 2}));
  // U+00A0 before the digit and U+3000 after it. The literal is split because a hex escape takes
  // every hex digit that follows, so "\xA07" would be one escape.
  EXPECT_EQ(parse_version("\xC2\xA0"
                          "7\xE3\x80\x80"),
            (Version{7}));  // Unicode spaces
  EXPECT_EQ(parse_version("4294967295"), (Version{4294967295u}));
  // White space may surround a number or dot but not split digits; 4294967296 is one past 32 bits.
  for (const char* bad :
       {"", " ", "1.", ".1", "1..2", "1.x", "-1", "4294967296", "1 2", "++1", "0x1", "1.2.3a"})
    EXPECT_FALSE(parse_version(bad)) << bad;
}

TEST(Version, ATextLongerThanAnyRealVersionIsNotOne) {
  // 41 characters. Without its first digit it has 40 and each number still fits, so length alone
  // decides.
  const std::string longest = "4294967295.4294967295.4294967295.12345678";
  ASSERT_EQ(longest.size(), MAX_VERSION_TEXT_LENGTH + 1);
  const struct {
    std::string text;
    bool version;
  } cases[] = {
      {longest.substr(1), true},
      {"  " + longest.substr(1) + "  ", true},  // white space around is not counted
      {longest, false},
      {std::string(900000, '0') + "1", false},  // would be spoken as it stands
      {std::string(MAX_VERSION_TEXT_LENGTH - 1, '0') + "1", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_version(c.text).has_value(), c.version) << c.text.substr(0, 60);
}

TEST(Version, NewerComparesFromTheLeftAndALongerVersionWins) {
  // The table holds only while this equals 0.3.0; a version bump means new rows.
  const Version running = *parse_version(running_version());
  const struct {
    const char* text;
    bool newer;
  } cases[] = {{"0.3.0", false},  {"0.3.1", true},    {"0.4", true}, {"0.3.0.1", true},
               {"0.2.9", false},  {"0.3", false},     {"1", true},   {"0.10", true},
               {"0.2.99", false}, {"0.3.0.0", false}, {"0", false}};
  for (const auto& c : cases)
    EXPECT_EQ(is_newer(*parse_version(c.text), running), c.newer) << c.text;
}

TEST(Version, TrailingZerosMakeNoVersionNewer) {
  const struct {
    Version candidate;
    Version than;
    bool newer;
  } cases[] = {
      {{0, 3, 0, 0}, {0, 3}, false},       {{0, 3}, {0, 3, 0, 0}, false},
      {{0, 3, 0, 1}, {0, 3}, true},        {{0, 3}, {0, 3, 0, 1}, false},
      {{0, 3, 1, 0}, {0, 3}, true},        {{0, 0, 0}, {0}, false},
      {{0, 3, 0, 0, 0}, {0, 3, 0}, false}, {{1, 0}, {0, 9, 9}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_newer(c.candidate, c.than), c.newer)
        << ::testing::PrintToString(c.candidate) << " than " << ::testing::PrintToString(c.than);
  }
}

TEST(Version, NamesForSpeech) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {{"0.4.0", "Beta 0.4"},     {"0.4.2", "Beta 0.4.2"}, {"1", "version 1"},
               {"0.4", "Beta 0.4"},       {"0.3.0.1", "Beta 0.3"}, {"1.x", "version 1.x"},
               {"2.5.7.9", "Beta 2.5.7"}, {" 01.02 ", "Beta 1.2"}};
  for (const auto& c : cases) EXPECT_EQ(version_name(c.text), c.name) << c.text;
}

}  // namespace
}  // namespace tinbrawl
