/*
 * Checks the parsing of whole texts as decimal integers: anything left over, such as a trailing
 * space, or a value out of range gives no value instead of a partial or clamped one.
 */
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace tinbrawl {
namespace {

TEST(Numbers, Unsigned) {
  // The maximum itself is allowed: with UINT8_MAX, 255 passes and 256 doesn't. The last overflow
  // case is one above UINT64_MAX and would wrap to 0 if unchecked.
  const struct {
    const char* text;
    uint64_t max;
    std::optional<uint64_t> value;
  } cases[] = {
      {"0", UINT32_MAX, 0},
      {"+7", UINT32_MAX, 7},
      {"007", UINT32_MAX, 7},
      {"4294967295", UINT32_MAX, 4294967295u},
      {"4294967296", UINT32_MAX, std::nullopt},
      {"255", UINT8_MAX, 255},
      {"256", UINT8_MAX, std::nullopt},
      {"18446744073709551615", UINT64_MAX, UINT64_MAX},
      {"18446744073709551616", UINT64_MAX, std::nullopt},
      {"", UINT32_MAX, std::nullopt},
      {"+", UINT32_MAX, std::nullopt},
      {"-3", UINT32_MAX, std::nullopt},
      {"-0", UINT32_MAX, std::nullopt},
      {"++1", UINT32_MAX, std::nullopt},
      {"1 ", UINT32_MAX, std::nullopt},
      {"loud", UINT32_MAX, std::nullopt},
      {"0x10", UINT32_MAX, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_unsigned(c.text, c.max), c.value) << c.text;
}

TEST(Numbers, Signed) {
  const struct {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+42", 42},
      {"-42", -42},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"1,000", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_signed(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace tinbrawl
