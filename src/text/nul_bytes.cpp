/*
 * Copies a text byte by byte without its NULs, into space reserved once for the full length.
 */
#include "text/nul_bytes.h"

#include <algorithm>
#include <iterator>

namespace tinbrawl {

std::string without_nul_bytes(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(result),
               [](char c) { return c != '\0'; });
  return result;
}

}  // namespace tinbrawl
