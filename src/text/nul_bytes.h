#pragma once

#include <string>
#include <string_view>

namespace tinbrawl {

// The text with every NUL byte left out, for outlets that take NUL-terminated strings and would
// otherwise stop at the first one.
[[nodiscard]] std::string without_nul_bytes(std::string_view text);

}  // namespace tinbrawl
