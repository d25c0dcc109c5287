/*
 * Decodes, encodes, checks and repairs UTF-8. decode_utf8 takes one sequence off the front and
 * reports a length of at least one even for invalid bytes, so the loops that remove that many
 * bytes come to an end.
 */
#include "text/utf8.h"

#include <cstdint>

namespace tinbrawl {

Utf8Sequence decode_utf8(std::string_view bytes) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  // Reads the first byte unchecked, so callers must not pass an empty view.
  const uint8_t lead = at(0);
  if (lead < 0x80)
    return {lead, 1, true};
  size_t length = 0;
  uint8_t second_low = 0x80;
  uint8_t second_high = 0xBF;
  char32_t code_point = 0;
  // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    // Four leads narrow the second byte: below E0 A0 or F0 90 the form is overlong, above ED 9F
    // lie surrogates, and above F4 8F the value passes U+10FFFF.
    if (lead == 0xE0)
      second_low = 0xA0;
    if (lead == 0xED)
      second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xF0)
      second_low = 0x90;
    if (lead == 0xF4)
      second_high = 0x8F;
  } else {
    return {REPLACEMENT_CHARACTER, 1, false};
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size())
      return {REPLACEMENT_CHARACTER, i, false};
    const uint8_t byte = at(i);
    const bool fits = i == 1 ? (byte >= second_low && byte <= second_high) : (byte & 0xC0) == 0x80;
    // The byte that does not fit is left out of the length and decoded afresh: E2 82 41 gives one
    // invalid part of two bytes, then "A".
    if (!fits)
      return {REPLACEMENT_CHARACTER, i, false};
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  return {code_point, length, true};
}

// The value is not checked, so callers must keep surrogates and values above U+10FFFF out.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Sequence sequence = decode_utf8(bytes);
    if (!sequence.valid)
      return false;
    bytes.remove_prefix(sequence.length);
  }
  return true;
}

std::string utf8_with_replacements(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Utf8Sequence sequence = decode_utf8(bytes);
    if (sequence.valid)
      out.append(bytes.substr(0, sequence.length));
    else
      append_utf8(out, REPLACEMENT_CHARACTER);
    bytes.remove_prefix(sequence.length);
  }
  return out;
}

}  // namespace tinbrawl
