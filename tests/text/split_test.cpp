/*
 * Checks how text is cut into lines and comma pieces. A final newline adds no empty line, but a
 * final comma adds an empty piece.
 */
#include "text/split.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tinbrawl {
namespace {

TEST(Split, LinesDropOneCarriageReturnAtTheirEnd) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(split_lines("a\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(split_lines("a\r\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(split_lines("a\r\r\n\nb"), (Lines{"a\r", "", "b"}));
  // Empty text has no lines, whereas split_commas gives one empty piece for it.
  EXPECT_EQ(split_lines(""), Lines{});
  EXPECT_EQ(split_lines("\n"), Lines{""});
}

TEST(Split, CommasSplitIntoPiecesThatMayBeEmpty) {
  using Pieces = std::vector<std::string_view>;
  EXPECT_EQ(split_commas("1,2, 3"), (Pieces{"1", "2", " 3"}));
  EXPECT_EQ(split_commas(""), Pieces{""});
  EXPECT_EQ(split_commas("1,"), (Pieces{"1", ""}));
}

}  // namespace
}  // namespace tinbrawl
