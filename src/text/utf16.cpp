#include "text/utf16.h"

#include <cstdint>

namespace tinbrawl {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

void append_utf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out += static_cast<char16_t>(code_point);
    return;
  }
  const char32_t offset = code_point - 0x10000;
  out += static_cast<char16_t>(0xD800 + (offset >> 10));
  out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// The range the second byte of a sequence may take after this lead byte: it rules out overlong
// forms, surrogates and values past U+10FFFF in one place.
struct Lead {
  int continuation_bytes = 0;
  uint8_t second_low = 0x80;
  uint8_t second_high = 0xBF;
  char32_t bits = 0;
};

bool read_lead(uint8_t byte, Lead& lead) {
  if (byte >= 0xC2 && byte <= 0xDF) {
    lead = {1, 0x80, 0xBF, static_cast<char32_t>(byte & 0x1F)};
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    lead = {2, static_cast<uint8_t>(byte == 0xE0 ? 0xA0 : 0x80),
            static_cast<uint8_t>(byte == 0xED ? 0x9F : 0xBF), static_cast<char32_t>(byte & 0x0F)};
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    lead = {3, static_cast<uint8_t>(byte == 0xF0 ? 0x90 : 0x80),
            static_cast<uint8_t>(byte == 0xF4 ? 0x8F : 0xBF), static_cast<char32_t>(byte & 0x07)};
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::u16string utf16_from_utf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x80) {
      out += static_cast<char16_t>(byte);
      ++i;
      continue;
    }
    Lead lead;
    if (!read_lead(byte, lead)) {
      out += static_cast<char16_t>(REPLACEMENT);
      ++i;
      continue;
    }
    char32_t code_point = lead.bits;
    size_t next = i + 1;
    bool complete = true;
    for (int k = 0; k < lead.continuation_bytes; ++k, ++next) {
      const uint8_t low = k == 0 ? lead.second_low : 0x80;
      const uint8_t high = k == 0 ? lead.second_high : 0xBF;
      if (next >= text.size() || static_cast<uint8_t>(text[next]) < low ||
          static_cast<uint8_t>(text[next]) > high) {
        complete = false;
        break;
      }
      code_point = (code_point << 6) | (static_cast<uint8_t>(text[next]) & 0x3F);
    }
    append_utf16(out, complete ? code_point : REPLACEMENT);
    i = next;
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
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      append_utf8(out, REPLACEMENT);
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

}  // namespace tinbrawl
