#pragma once

#include <string>
#include <string_view>

namespace tinbrawl {

// ASCII letter case for names and digests; the reading of outside text (UTF-8, white space,
// numbers) is shared with the save files, in saves/reading.h.

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

std::string ascii_lower(std::string_view text);

}  // namespace tinbrawl
