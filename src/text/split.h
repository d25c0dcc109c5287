#pragma once

#include <string_view>
#include <vector>

namespace tinbrawl {

// The lines between line feeds, each without one carriage return at its end. Text after the
// last line feed is a line when it is not empty.
[[nodiscard]] std::vector<std::string_view> split_lines(std::string_view text);

// The pieces between commas, possibly empty; an empty text is one empty piece.
[[nodiscard]] std::vector<std::string_view> split_commas(std::string_view text);

}  // namespace tinbrawl
