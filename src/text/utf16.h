#pragma once

#include <string>
#include <string_view>

namespace tinbrawl {

// Texts cross into Windows as UTF-16. The program's own texts are UTF-8; anything that is not
// (a stray byte, a truncated or overlong sequence, an encoded surrogate, a value past U+10FFFF)
// becomes U+FFFD, one for each maximal invalid part, so a bad byte never eats the text after it.
// NUL characters are kept: the caller decides whether a terminator may appear inside.
[[nodiscard]] std::u16string utf16_from_utf8(std::string_view text);

// The way back, for what Windows hands over (paths, names). Unpaired surrogates become U+FFFD.
[[nodiscard]] std::string utf8_from_utf16(std::u16string_view text);

}  // namespace tinbrawl
