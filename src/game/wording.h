#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tinbrawl {

// "{n} {singular}" for exactly 1, "{n} {plural}" otherwise (0 takes the plural).
[[nodiscard]] std::string count_text(uint64_t n, std::string_view singular,
                                     std::string_view plural);

// "1 dollar" or "{n} dollars".
[[nodiscard]] std::string money_text(uint64_t n);

// The first character in upper case, the rest unchanged. Our texts are ASCII; any other first
// byte (a digit, a UTF-8 lead byte) is left as it is.
[[nodiscard]] std::string capitalize_first(std::string_view text);

// Where a target lies from the player: "right here", "3 steps west", "2 south, 1 east".
[[nodiscard]] std::string offset_text(int64_t dx, int64_t dy);

// The items of one sentence: "10 CDs, 3 mice".
[[nodiscard]] std::string join_items(std::span<const std::string> items);

// Whole sentences given as a list, each without its period: "A. B. C."
[[nodiscard]] std::string join_sentences(std::span<const std::string> sentences);

// Fills each "{}" of a template from left to right; extra placeholders stay as they are.
[[nodiscard]] std::string fill(std::string_view template_text,
                               std::span<const std::string_view> values);

template <typename... Values>
[[nodiscard]] std::string fill(std::string_view template_text, const Values&... values) {
  const std::string_view list[] = {std::string_view(values)...};
  return fill(template_text, std::span<const std::string_view>(list));
}

}  // namespace tinbrawl
