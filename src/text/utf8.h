#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tinbrawl {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// One step through UTF-8 text.
struct [[nodiscard]] Utf8Sequence {
  char32_t code_point;  // REPLACEMENT_CHARACTER for an ill-formed sequence
  size_t length;        // bytes taken; for an ill-formed sequence, its maximal subpart (at least 1)
  bool valid;
};

// The sequence at the start of `bytes`, which is not empty. It follows the Unicode table of
// well-formed byte sequences (no overlong forms, no surrogates, nothing above U+10FFFF), so an
// ill-formed one ends where it stops matching and a bad byte never eats the text after it.
Utf8Sequence decode_utf8(std::string_view bytes);

// The code point, which is not a surrogate and at most U+10FFFF, as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

// Well-formed UTF-8.
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8, each maximal ill-formed subsequence replaced by U+FFFD.
[[nodiscard]] std::string utf8_with_replacements(std::string_view bytes);

}  // namespace tinbrawl
