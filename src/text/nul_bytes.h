#pragma once

#include <string>
#include <string_view>

// Blank texts are told by `is_blank` of the saves' text reader, the one reader of Unicode white
// space: invalid UTF-8 is never blank there, so an outlet may still say it.
#include "text/utf8.h"

namespace tinbrawl {

// The text with every NUL byte left out, for outlets that take NUL-terminated strings and would
// otherwise stop at the first one.
std::string without_nul_bytes(std::string_view text);

}  // namespace tinbrawl
