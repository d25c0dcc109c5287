#include "text/utf8_path.h"

#include <type_traits>

#include "text/utf16.h"

namespace tinbrawl {
namespace {

using Native = std::filesystem::path::string_type;

// The library's own u8string() and char8_t constructor do the same for valid text, but on
// Windows they throw for what UTF-8 cannot hold; these put U+FFFD in its place instead.
template <typename String>
std::string utf8_of(const String& native) {
  if constexpr (std::is_same_v<typename String::value_type, char>)
    return native;
  else
    return utf8_from_utf16(std::u16string(native.begin(), native.end()));
}

template <typename String>
String native_of(std::string_view text) {
  if constexpr (std::is_same_v<typename String::value_type, char>) {
    return String(text);
  } else {
    const std::u16string wide = utf16_from_utf8(text);
    return String(wide.begin(), wide.end());
  }
}

}  // namespace

std::string utf8_path(const std::filesystem::path& path) {
  return utf8_of(path.native());
}

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(native_of<Native>(text));
}

}  // namespace tinbrawl
