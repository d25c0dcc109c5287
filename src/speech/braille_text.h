#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tinbrawl {

// What a braille display of `cells` cells shows of a message: its first `cells` characters,
// padded with spaces to exactly that many, as UTF-8. Control characters (line breaks, tabs, NUL)
// become spaces, and what is not UTF-8 becomes U+FFFD, so the display is always handed exactly
// as many characters as it has cells.
std::string braille_line(std::string_view text, std::size_t cells);

}  // namespace tinbrawl
