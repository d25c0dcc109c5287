#pragma once

#include <optional>
#include <string_view>

namespace tinbrawl {

// The flag from the value of the environment variable "ZONIX": true exactly when it is set,
// is valid text and is "1" once the white space around it is trimmed.
[[nodiscard]] bool zonix_flag(std::optional<std::string_view> value);

// Whether the game runs on the Zonix web platform, which supplies the manual and keeps the game
// up to date. Read from the environment the first time it is asked, then fixed for the run.
[[nodiscard]] bool is_zonix();

}  // namespace tinbrawl
