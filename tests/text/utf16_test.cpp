/*
 * Checks the conversion between UTF-8 and UTF-16 with tables of literal bytes and units. A table
 * row holds both encodings; the first test feeds the UTF-8 column in and expects the UTF-16 one,
 * the second goes the other way, and the third sends one string through both converters. Broken
 * input is expected to come out as U+FFFD, not as an error.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace tinbrawl {
namespace {

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(Utf16FromUtf8, ValidTextAndEveryKindOfBrokenSequence) {
  // The number of replacements follows how far a sequence could still have been valid. E2 82 is a
  // good beginning, so it gives one U+FFFD, but 80 may not follow E0, so E0 80 AF gives three.
  const Utf8Case cases[] = {
      {"empty", "", u""},
      {"ascii", "Main menu.", u"Main menu."},
      {"two bytes at both ends", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
      {"three bytes at both ends", "\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF"},
      {"just below and above the surrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
      {"four bytes make a pair", "\xF0\x9F\x8E\xAE", u"\U0001F3AE"},
      {"the last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"a NUL stays", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
      {"lead byte that never leads", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"F5 and FF", "\xF5\xFF", u"\uFFFD\uFFFD"},
      {"truncated at the end", "ok\xE2\x82", u"ok\uFFFD"},
      {"truncated before ASCII keeps the ASCII", "\xF0\x9F\x8Ex", u"\uFFFDx"},
      {"truncated before a new sequence keeps it", "\xE2\x82\xC3\xA9", u"\uFFFD\u00E9"},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16) << c.name;
}

TEST(Utf8FromUtf16, PairsJoinAndLoneSurrogatesAreReplaced) {
  // Rows with a lone surrogate hold in this direction alone: D83C becomes EF BF BD, which would
  // read back as U+FFFD.
  const Utf8Case cases[] = {
      {"ascii path", "C:\\Games\\Tinbrawl", u"C:\\Games\\Tinbrawl"},
      {"accents", "Jeux vid\xC3\xA9o", u"Jeux vid\u00E9o"},
      {"pair", "\xF0\x9F\x8E\xAE", u"\U0001F3AE"},
      {"lone high surrogate", "\xEF\xBF\xBDx", std::u16string{0xD83C, u'x'}},
      {"lone low surrogate", "x\xEF\xBF\xBD", std::u16string{u'x', 0xDFAE}},
      {"high surrogate at the end", "\xEF\xBF\xBD", std::u16string{0xD83C}},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(utf8_from_utf16(c.utf16), c.utf8) << c.name;
}

TEST(Utf16, ValidTextSurvivesTheRoundTrip) {
  // Joins sequences of one to four bytes, then EF BB BF, which must survive as U+FEFF.
  std::string every_kind;
  for (const char* piece : {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xAE", "\xEF\xBB\xBF"})
    every_kind += piece;
  EXPECT_EQ(utf8_from_utf16(utf16_from_utf8(every_kind)), every_kind);
}

}  // namespace
}  // namespace tinbrawl
