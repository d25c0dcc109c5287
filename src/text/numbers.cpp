/*
 * Turns decimal text into integers. Both public functions take off at most one sign and hand the
 * rest to parse_digits, which refuses an empty text and anything but digits.
 */
#include "text/numbers.h"

#include <limits>

namespace tinbrawl {
namespace {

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

std::optional<uint64_t> parse_unsigned(std::string_view text, uint64_t max) {
  // Only one sign is dropped: "+" leaves an empty text and "++5" leaves a non-digit, so both give
  // nothing.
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
  // The negative range reaches one further, so 9223372036854775808 is accepted only after a minus
  // sign.
  const std::optional<uint64_t> magnitude = parse_digits(text, negative ? LARGEST + 1 : LARGEST);
  if (!magnitude)
    return std::nullopt;
  if (!negative)
    return static_cast<int64_t>(*magnitude);
  // -(2^63) has no positive counterpart, so negate in unsigned arithmetic.
  return static_cast<int64_t>(0 - *magnitude);
}

}  // namespace tinbrawl
