#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinbrawl {

// The version of this program, as the update information writes versions: a build setting.
std::string_view running_version();
// version_name of the running version: "Beta 0.3".
std::string running_version_name();

using Version = std::vector<uint32_t>;

// No real version is longer; a longer text is not one, so that it is never spoken.
inline constexpr size_t MAX_VERSION_TEXT_LENGTH = 40;

// A version as dot-separated whole numbers, at most MAX_VERSION_TEXT_LENGTH bytes once trimmed;
// none when the text is not one.
[[nodiscard]] std::optional<Version> parse_version(std::string_view text);

// Element by element from the left, trailing zeros aside (0.3.0.0 is 0.3); when one is a prefix
// of the other, the longer is newer.
[[nodiscard]] bool is_newer(const Version& candidate, const Version& than);

// How a version is spoken and shown: 0.4.0 is "Beta 0.4", 0.4.2 "Beta 0.4.2", 1 "version 1".
std::string version_name(std::string_view version_text);

}  // namespace tinbrawl
