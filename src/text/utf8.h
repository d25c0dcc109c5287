#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinbrawl {

// How the settings and save files read text. Players edit these files by hand, so every reader
// here accepts any bytes and never fails louder than returning nothing.

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8, each maximal ill-formed subsequence replaced by U+FFFD.
std::string utf8_with_replacements(std::string_view bytes);

// Unicode white space (U+0009 to U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000) trimmed from both ends.
std::string_view trim(std::string_view text);

// Empty, or white space only.
bool is_blank(std::string_view text);

// The lines between line feeds, each without one carriage return at its end. Text after the
// last line feed is a line when it is not empty.
std::vector<std::string_view> split_lines(std::string_view text);

// The pieces between commas, possibly empty; an empty text is one empty piece.
std::vector<std::string_view> split_commas(std::string_view text);

// A decimal number with an optional leading "+", at most `max`; nothing for an empty text, a
// minus sign, any other character or a larger value.
std::optional<uint64_t> parse_unsigned(std::string_view text, uint64_t max);

// A signed 64-bit decimal number with an optional leading "+" or "-".
std::optional<int64_t> parse_signed(std::string_view text);

}  // namespace tinbrawl
