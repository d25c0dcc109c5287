#pragma once

#include <optional>
#include <string_view>

#include "update/messages.h"

namespace tinbrawl {

// The website's answer to "/update.txt": a head of "Key: value" lines under the line
// "Tinbrawl update information", an empty line, then free notes. None when it cannot be read
// (no empty line, another first line, or a missing or invalid Version, Zip, Size or SHA-256).
[[nodiscard]] std::optional<UpdateInfo> parse_update_information(std::string_view bytes);

}  // namespace tinbrawl
