#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tinbrawl {

// Paths as the program's own text, UTF-8, and back: for process arguments, messages and the
// simulator's command line. The narrow conversions of std::filesystem::path are not used for
// this, since on Windows they read the system code page, not UTF-8.
//
// On Linux a path is bytes and passes through unchanged both ways, so the round trip is exact
// for every name. On Windows a path is UTF-16 and is converted; the round trip is exact for
// every name that is valid Unicode. Neither ever throws: an unpaired surrogate in a Windows
// name, or invalid UTF-8 given to path_from_utf8 on Windows, becomes U+FFFD.
std::string utf8_path(const std::filesystem::path& path);
std::filesystem::path path_from_utf8(std::string_view text);

}  // namespace tinbrawl
