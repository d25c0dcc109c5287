/*
 * Converts between UTF-8 and UTF-16 one code point at a time, leaving the UTF-8 side to
 * decode_utf8 and append_utf8. Malformed input becomes a replacement character and the conversion
 * carries on.
 */
#include "text/utf16.h"

#include "text/utf8.h"

namespace tinbrawl {
namespace {

void append_utf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out += static_cast<char16_t>(code_point);
    return;
  }
  // For U+1F600 the offset is 0xF600; its upper bits give 0xD83D and its low ten bits 0xDE00.
  const char32_t offset = code_point - 0x10000;
  out += static_cast<char16_t>(0xD800 + (offset >> 10));
  out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
}

}  // namespace

std::u16string utf16_from_utf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Utf8Sequence sequence = decode_utf8(text);
    append_utf16(out, sequence.code_point);
    text.remove_prefix(sequence.length);
  }
  return out;
}

std::string utf8_from_utf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                           (static_cast<char32_t>(text[i + 1]) - 0xDC00));
      // The low surrogate was used up with the high one; without this step it would be seen again
      // as unpaired.
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      append_utf8(out, REPLACEMENT_CHARACTER);
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

}  // namespace tinbrawl
