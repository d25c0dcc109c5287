#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tinbrawl {

// A decimal number with an optional leading "+", at most `max`; nothing for an empty text, a
// minus sign, any other character or a larger value.
[[nodiscard]] std::optional<uint64_t> parse_unsigned(std::string_view text, uint64_t max);

// A signed 64-bit decimal number with an optional leading "+" or "-".
[[nodiscard]] std::optional<int64_t> parse_signed(std::string_view text);

}  // namespace tinbrawl
