#pragma once

#include <string>
#include <string_view>

namespace tinbrawl {

// True when the text is empty or holds only Unicode white space (what a trim would remove).
// Invalid UTF-8 is never blank: it is something, and an outlet may still say it.
bool is_blank(std::string_view text);

// The text with every NUL byte left out, for outlets that take NUL-terminated strings and would
// otherwise stop at the first one.
std::string without_nul_bytes(std::string_view text);

}  // namespace tinbrawl
