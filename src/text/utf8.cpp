#include "text/utf8.h"

#include <limits>

namespace tinbrawl {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

struct Decoded {
  char32_t code_point;
  size_t length;  // bytes taken; for an ill-formed sequence, its maximal subpart (at least 1)
  bool valid;
};

bool is_continuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// Decodes the sequence at the start of `bytes` (which is not empty), following the Unicode
// table of well-formed byte sequences so that an ill-formed one ends where it stops matching.
Decoded decode(std::string_view bytes) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = at(0);
  if (lead < 0x80)
    return {lead, 1, true};
  size_t length = 0;
  uint8_t second_low = 0x80;
  uint8_t second_high = 0xBF;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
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
    const bool fits = i == 1 ? (byte >= second_low && byte <= second_high) : is_continuation(byte);
    if (!fits)
      return {REPLACEMENT_CHARACTER, i, false};
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  return {code_point, length, true};
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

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

// Digits only, at most `max`.
std::optional<uint64_t> parse_digits(std::string_view digits, uint64_t max) {
  if (digits.empty())
    return std::nullopt;
  uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9')
      return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > (max - digit) / 10)
      return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Decoded d = decode(bytes);
    if (!d.valid)
      return false;
    bytes.remove_prefix(d.length);
  }
  return true;
}

std::string utf8_with_replacements(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Decoded d = decode(bytes);
    if (d.valid)
      out.append(bytes.substr(0, d.length));
    else
      append_utf8(out, REPLACEMENT_CHARACTER);
    bytes.remove_prefix(d.length);
  }
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty()) {
    const Decoded d = decode(text);
    if (!d.valid || !is_white_space(d.code_point))
      break;
    text.remove_prefix(d.length);
  }
  while (!text.empty()) {
    // Back up to the lead byte of the last sequence (at most 4 bytes).
    size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           is_continuation(static_cast<uint8_t>(text[start])))
      --start;
    const Decoded d = decode(text.substr(start));
    if (!d.valid || start + d.length != text.size() || !is_white_space(d.code_point))
      break;
    text.remove_suffix(d.length);
  }
  return text;
}

bool is_blank(std::string_view text) {
  return trim(text).empty();
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> split_commas(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const size_t comma = text.find(',');
    pieces.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos)
      return pieces;
    text.remove_prefix(comma + 1);
  }
}

std::optional<uint64_t> parse_unsigned(std::string_view text, uint64_t max) {
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  return parse_digits(text, max);
}

std::optional<int64_t> parse_signed(std::string_view text) {
  constexpr uint64_t LARGEST = std::numeric_limits<int64_t>::max();
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::optional<uint64_t> magnitude = parse_digits(text, negative ? LARGEST + 1 : LARGEST);
  if (!magnitude)
    return std::nullopt;
  if (!negative)
    return static_cast<int64_t>(*magnitude);
  // -(2^63) has no positive counterpart, so negate in unsigned arithmetic.
  return static_cast<int64_t>(0 - *magnitude);
}

}  // namespace tinbrawl
