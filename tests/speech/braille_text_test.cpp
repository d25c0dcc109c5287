/*
 * Runs braille_line over a table of texts and cell counts: the result must fill the display
 * exactly, padded with spaces or cut off, and a cell holds one character however many UTF-8 bytes
 * it takes.
 */
#include "speech/braille_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace tinbrawl {
namespace {

TEST(BrailleLine, HandsTheDisplayExactlyOneCharacterPerCell) {
  struct Case {
    std::string_view text;
    std::size_t cells;
    std::string_view line;
  };
  // Stray bytes show as U+FFFD, and 0 cells give an empty line.
  const Case cases[] = {
      {"Main menu.", 12, "Main menu.  "},
      {"Level 1. The Intel 8086", 8, "Level 1."},
      {"", 3, "   "},
      {"Caf\xC3\xA9 \xF0\x9F\x8E\xAE!", 6,
       "Caf\xC3\xA9 \xF0\x9F\x8E\xAE"},  // 2 and 4 bytes, 1 cell each
      {"a\nb\tc\x7F", 5, "a b c"},
      {std::string_view("a\0b", 3), 3, "a b"},
      {"\xFF"
       "ab",
       3,
       "\xEF\xBF\xBD"
       "ab"},
      {"Main menu.", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(braille_line(c.text, c.cells), c.line) << c.text << " on " << c.cells << " cells";
  }
}

}  // namespace
}  // namespace tinbrawl
