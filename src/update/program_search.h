#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tinbrawl {

// The normal program search: the first folder of the search path (folders separated by
// `separator`) that holds an executable file `name`. Empty and relative entries are skipped,
// so that a program is never picked up from whatever the current folder happens to be. The
// search path is UTF-8 text (on Linux, the environment's bytes as they are).
[[nodiscard]] std::optional<std::filesystem::path> find_program(
    std::string_view name, std::string_view search_path, char separator,
    const std::function<bool(const std::filesystem::path& path)>& is_executable);

}  // namespace tinbrawl
