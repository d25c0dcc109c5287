/*
 * Text helpers for package names and percent-encoding, built on plain string work with no shared
 * state.
 */
#include "update/names.h"

namespace tinbrawl {

bool is_unusual_package_name(std::string_view name) {
  return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
         name.find("..") != std::string_view::npos;
}

std::string percent_encode(std::string_view text) {
  constexpr std::string_view HEX = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_';
    if (kept) {
      out += c;
    } else {
      // The cast matters where char is signed: 0xE9 would shift as a negative index, but as
      // unsigned it gives 14 and 9, so "%E9".
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += HEX[byte >> 4];
      out += HEX[byte & 0x0F];
    }
  }
  return out;
}

}  // namespace tinbrawl
