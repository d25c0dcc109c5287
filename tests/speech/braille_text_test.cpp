#include "speech/braille_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// Every window of the message, from the first to the last, as the display is handed them.
std::vector<std::string> windows_of(std::string_view text, std::size_t cells) {
  BraillePanner panner;
  panner.show(text, cells);
  std::vector<std::string> windows = {panner.line()};
  while (panner.pan(PanDirection::Forward) == PanResult::Moved) windows.push_back(panner.line());
  return windows;
}

TEST(BraillePanner, ShowsTheWholeMessageAWindowAtATimeBreakingBetweenWords) {
  struct Case {
    std::string_view text;
    std::size_t cells;
    std::vector<std::string> windows;
  };
  const std::vector<Case> cases = {
      {"Main menu.", 12, {"Main menu.  "}},
      {"Main menu.", 10, {"Main menu."}},
      {"", 4, {"    "}},
      // The break falls at the last space that fits; the spaces at a break are not shown.
      {"New game, 1 of 4", 10, {"New game, ", "1 of 4    "}},
      {"Level 1. Room 1 of 2, an office.", 8, {"Level 1.", "Room 1  ", "of 2, an", "office. "}},
      {"a  b", 2, {"a ", "b "}},
      {"ab   ", 2, {"ab"}},
      // A word longer than the display is cut where the display ends.
      {"Supercalifragilistic is long", 8, {"Supercal", "ifragili", "stic is ", "long    "}},
      // Line breaks are spaces, and break like them; 4-byte characters take one cell.
      {"one\ntwo three", 4, {"one ", "two ", "thre", "e   "}},
      {"\xF0\x9F\x8E\xAE\xF0\x9F\x8E\xAE \xF0\x9F\x8E\xAE",
       2,
       {"\xF0\x9F\x8E\xAE\xF0\x9F\x8E\xAE", "\xF0\x9F\x8E\xAE "}},
      {"Main menu.", 0, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(windows_of(c.text, c.cells), c.windows) << c.text;
}

TEST(BraillePanner, PansBackAndForthAndStopsAtBothEnds) {
  BraillePanner panner;
  panner.show("dot matrix printer, 2 steps north. door to room 2, 4 steps west, locked.", 20);
  ASSERT_EQ(panner.window_count(), 4u);
  EXPECT_EQ(panner.pan(PanDirection::Back), PanResult::AtEnd);
  EXPECT_EQ(panner.line(), "dot matrix printer, ");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(panner.pan(PanDirection::Forward), PanResult::Moved);
  EXPECT_EQ(panner.line(), "west, locked.       ");
  EXPECT_EQ(panner.pan(PanDirection::Forward), PanResult::AtEnd);
  EXPECT_EQ(panner.window(), 3u);
  EXPECT_EQ(panner.pan(PanDirection::Back), PanResult::Moved);
  EXPECT_EQ(panner.line(), "to room 2, 4 steps  ");
  // A new message starts again from its own start.
  panner.show("Health 100 of 100.", 20);
  EXPECT_EQ(panner.window(), 0u);
  EXPECT_EQ(panner.window_count(), 1u);
  EXPECT_EQ(panner.pan(PanDirection::Forward), PanResult::AtEnd);
}

TEST(BraillePanner, EveryWindowFillsTheDisplayAndTogetherTheyHoldEveryWord) {
  const std::string text =
      "Level 3, room 2 of 5, a computer lab. dot matrix printer, 2 steps north. backup disk, "
      "1 north, 3 east, up high. modem, 4 steps west. door to room 3, 5 north, 2 east, locked.";
  for (std::size_t cells = 1; cells <= 90; ++cells) {
    std::string joined;
    for (const std::string& window : windows_of(text, cells)) {
      ASSERT_EQ(window.size(), cells) << cells;  // ASCII: one byte a cell
      joined += window;
      joined += ' ';
    }
    // Squeezed to single spaces, the windows read as the message.
    std::string squeezed;
    for (const char c : joined)
      if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' '))
        squeezed += c;
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    if (cells >= 8) {
      EXPECT_EQ(squeezed, text) << cells;
    } else {
      // Words longer than the display are cut, so only the letters are sure to be all there.
      std::string letters, expected;
      for (const char c : squeezed)
        if (c != ' ')
          letters += c;
      for (const char c : text)
        if (c != ' ')
          expected += c;
      EXPECT_EQ(letters, expected) << cells;
    }
  }
}

}  // namespace
}  // namespace tinbrawl
