/*
 * Decides whether a text is blank by decoding it one code point at a time and looking each up in a
 * table of white-space ranges. decode_next moves the position only when it succeeds, and is_blank
 * stops at the first failure, so its loop cannot stall on malformed bytes.
 */
#include "speech/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

namespace tinbrawl {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Every code point with the Unicode White_Space property.
constexpr std::array<CodePointRange, 10> WHITE_SPACE = {{
    {0x0009, 0x000D},
    {0x0020, 0x0020},
    {0x0085, 0x0085},
    {0x00A0, 0x00A0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
}};

bool is_white_space(char32_t code_point) {
  return std::any_of(WHITE_SPACE.begin(), WHITE_SPACE.end(), [code_point](CodePointRange range) {
    return code_point >= range.first && code_point <= range.last;
  });
}

// Decodes the code point at `at` and moves past it; nullopt for anything that is not well-formed
// UTF-8 (stray continuation bytes, overlong forms, surrogates, values above U+10FFFF, truncation).
std::optional<char32_t> decode_next(std::string_view text, std::size_t& at) {
  // The caller must keep `at` below text.size(), since this read is not bounds-checked.
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code_point = lead & 0x1F;
    // The lowest value that needs this length. C0 80 decodes to 0, which is below 0x80, and is
    // refused as overlong further down.
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code_point = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code_point = lead & 0x07;
    smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // The bytes left, lead included, must cover the sequence, so the loop below can index without
  // checking again.
  if (text.size() - at < length)
    return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80)
      return std::nullopt;
    // Each continuation byte adds six bits: E3 80 80 goes from 3 to 0xC0 to 0x3000, which is in
    // the white-space table.
    code_point = (code_point << 6) | (next & 0x3F);
  }
  if (code_point < smallest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  at += length;
  return code_point;
}

}  // namespace

bool is_blank(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<char32_t> code_point = decode_next(text, at);
    if (!code_point || !is_white_space(*code_point))
      return false;
  }
  return true;
}

std::string without_nul_bytes(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(result),
               [](char c) { return c != '\0'; });
  return result;
}

}  // namespace tinbrawl
