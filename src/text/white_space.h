#pragma once

#include <string_view>

namespace tinbrawl {

// Unicode white space (U+0009 to U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000) trimmed from both ends. Ill-formed UTF-8 is never
// white space, so it stays.
[[nodiscard]] std::string_view trim(std::string_view text);

// Empty, or white space only: invalid UTF-8 is never blank, so an outlet may still say it.
[[nodiscard]] bool is_blank(std::string_view text);

}  // namespace tinbrawl
