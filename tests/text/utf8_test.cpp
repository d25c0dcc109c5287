/*
 * Checks the test for valid UTF-8 and the function that repairs broken text. Both meet the same
 * kinds of damage: stray, overlong, cut-short and out-of-range sequences.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tinbrawl {
namespace {

TEST(Utf8, Validity) {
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
  // On failure the raw bytes are printed, so a broken case may look odd in the log.
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, InvalidSequencesBecomeOneReplacementEach) {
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
  // After ED a second byte above 9F would encode a surrogate, so A0 cannot continue it. ED, A0 and
  // 80 therefore fail one by one, while F0 9F 92 above is one unfinished sequence.
  EXPECT_EQ(utf8_with_replacements("\xED\xA0\x80"), fffd + fffd + fffd);
  EXPECT_EQ(utf8_with_replacements("\xC3\xA9\x80"), "\xC3\xA9" + fffd);
}

}  // namespace
}  // namespace tinbrawl
