#pragma once

#include <string>
#include <string_view>

namespace tinbrawl {

// A package name that could reach outside the website's folder ("/", "\" or "..").
[[nodiscard]] bool is_unusual_package_name(std::string_view name);

// ASCII letters, digits, "-", "." and "_" stay; every other byte becomes "%XX" (upper case).
std::string percent_encode(std::string_view text);

}  // namespace tinbrawl
