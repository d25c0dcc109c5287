#pragma once

#include <string>
#include <string_view>

#include "text/utf16.h"

namespace tinbrawl {

// Texts for the Windows API, whose wide characters are UTF-16 code units. Only Windows code
// includes this: where wchar_t is wider, copying code units into it would be wrong.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide texts are UTF-16 only on Windows");

inline std::wstring wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

inline std::wstring wide(std::string_view utf8) {
  return wide(utf16_from_utf8(utf8));
}

// The way back, for what the Windows API hands over.
inline std::u16string utf16_from_wide(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

}  // namespace tinbrawl
