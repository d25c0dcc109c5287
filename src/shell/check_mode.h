#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace tinbrawl {

// The program's check mode, run by an update before it puts this program in place: the program
// has started, so its libraries are loaded; it loads the sounds beside it as a start would, with
// no window and no voice, hands CHECK_MODE_ANSWER to `answer` and gives 0. A sounds.dat beside it
// that cannot be read gives 1.
int run_check_mode(const std::optional<std::filesystem::path>& program,
                   const std::function<void(std::string_view)>& answer);

// True when the command line asks for the check mode: the one argument CHECK_MODE_ARGUMENT.
bool asks_for_check_mode(int count, const std::function<std::string(int)>& argument);

}  // namespace tinbrawl
