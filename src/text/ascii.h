#pragma once

#include <string>
#include <string_view>

namespace tinbrawl {

// ASCII letter case, for names and digests: every other byte is compared and kept as it is.
[[nodiscard]] bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);
[[nodiscard]] std::string ascii_lower(std::string_view text);

}  // namespace tinbrawl
