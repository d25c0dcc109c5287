/*
 * Checks the conversions between UTF-8, UTF-16 and wide strings.
 */
#include "text/wide.h"

#include <gtest/gtest.h>

#include <string>

namespace tinbrawl {
namespace {

TEST(Wide, Utf8BecomesTheUtf16UnitsTheWindowsApiReads) {
  EXPECT_EQ(wide("Zo\xC3\xAB \xF0\x9F\x8E\xAE"), std::wstring(L"Zo\u00EB \U0001F3AE"));
  EXPECT_EQ(wide("a\xFF"), std::wstring(L"a\uFFFD"));
  // UTF-16 input is passed on unit by unit, so a lone surrogate stays, while the broken UTF-8
  // above becomes U+FFFD.
  EXPECT_EQ(wide(std::u16string_view(u"\xD83C")), std::wstring(1, L'\xD83C'));
  EXPECT_EQ(utf16_from_wide(L"Zo\u00EB \U0001F3AE"), std::u16string(u"Zo\u00EB \U0001F3AE"));
}

}  // namespace
}  // namespace tinbrawl
