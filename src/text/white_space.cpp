/*
 * Trims white space from both ends of UTF-8 text, one whole code point at a time, without copying
 * it.
 */
#include "text/white_space.h"

#include <cstdint>

#include "text/utf8.h"

namespace tinbrawl {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_continuation(char byte) {
  // Continuation bytes are 0x80 to 0xBF, with top bits 10.
  return (static_cast<uint8_t>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string_view trim(std::string_view text) {
  while (!text.empty()) {
    const Utf8Sequence sequence = decode_utf8(text);
    if (!sequence.valid || !is_white_space(sequence.code_point))
      break;
    text.remove_prefix(sequence.length);
  }
  while (!text.empty()) {
    // Back up to the lead byte of the last sequence (at most 4 bytes).
    size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && is_continuation(text[start])) --start;
    // A stray byte must not be cut off: for a space followed by 0x80, start lands on the space,
    // its length of 1 falls short of the end, and trimming stops.
    const Utf8Sequence sequence = decode_utf8(text.substr(start));
    if (!sequence.valid || start + sequence.length != text.size() ||
        !is_white_space(sequence.code_point))
      break;
    text.remove_suffix(sequence.length);
  }
  return text;
}

bool is_blank(std::string_view text) {
  return trim(text).empty();
}

}  // namespace tinbrawl
