/*
 * Checks the exact strings the text helpers return for counts, money, offsets, lists and
 * templates. The tests share no state and compare against literals, so even a changed space or
 * full stop fails here.
 */
#include "game/wording.h"

#include <gtest/gtest.h>

#include <vector>

namespace tinbrawl {
namespace {

TEST(Wording, CountTextTakesTheSingularForExactlyOne) {
  EXPECT_EQ(count_text(0, "life", "lives"), "0 lives");
  EXPECT_EQ(count_text(1, "life", "lives"), "1 life");
  EXPECT_EQ(count_text(2, "life", "lives"), "2 lives");
  EXPECT_EQ(count_text(0, "use", "uses"), "0 uses");
  EXPECT_EQ(count_text(1250, "point", "points"), "1250 points");
}

TEST(Wording, MoneyText) {
  EXPECT_EQ(money_text(0), "0 dollars");
  EXPECT_EQ(money_text(1), "1 dollar");
  EXPECT_EQ(money_text(15), "15 dollars");
  EXPECT_EQ(money_text(1000), "1000 dollars");
}

TEST(Wording, CapitalizeFirst) {
  EXPECT_EQ(capitalize_first("sledgehammer"), "Sledgehammer");
  EXPECT_EQ(capitalize_first("Lightning cable whip"), "Lightning cable whip");
  EXPECT_EQ(capitalize_first(""), "");
  EXPECT_EQ(capitalize_first("1 dollar") + ".", "1 dollar.");
  EXPECT_EQ(capitalize_first("a bigger hard drive"), "A bigger hard drive");
}

TEST(Wording, OffsetText) {
  // A positive dy is north and a positive dx is east. One non-zero axis gives "steps", while two
  // give bare numbers with north or south first: {1, -2} becomes "2 south, 1 east".
  const struct {
    int64_t dx, dy;
    const char* text;
  } cases[] = {
      {0, 0, "right here"},       {0, 1, "1 step north"},      {-3, 0, "3 steps west"},
      {1, -2, "2 south, 1 east"}, {-1, 2, "2 north, 1 west"},  {0, -5, "5 steps south"},
      {1, 0, "1 step east"},      {-1, -1, "1 south, 1 west"},
  };
  for (const auto& c : cases) EXPECT_EQ(offset_text(c.dx, c.dy), c.text) << c.dx << "," << c.dy;
}

TEST(Wording, Lists) {
  const std::vector<std::string> items = {"10 CDs", "3 mice"};
  EXPECT_EQ(join_items(items), "10 CDs, 3 mice");
  EXPECT_EQ(join_items(std::vector<std::string>{"1 CD"}), "1 CD");
  // The second item holds commas of its own, which must survive; only the full stop marks where an
  // item ends.
  const std::vector<std::string> sentences = {"2 doors", "door to room 2, 3 steps west, open"};
  EXPECT_EQ(join_sentences(sentences), "2 doors. door to room 2, 3 steps west, open.");
}

TEST(Wording, FillTakesValuesLeftToRight) {
  EXPECT_EQ(fill("Room {} of {}, {}.", "1", "3", "an office"), "Room 1 of 3, an office.");
  EXPECT_EQ(fill("You get {}.", money_text(75)), "You get 75 dollars.");
  // With fewer values than slots, the leftover {} stays in the text.
  EXPECT_EQ(fill("{} and {}", "one"), "one and {}");
}

}  // namespace
}  // namespace tinbrawl
