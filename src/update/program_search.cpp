#include "update/program_search.h"

#include <filesystem>

namespace tinbrawl {

std::optional<std::string> find_program(
    std::string_view name, std::string_view search_path, char separator,
    const std::function<bool(const std::string& path)>& is_executable) {
  if (name.empty())
    return std::nullopt;
  while (true) {
    const size_t end = search_path.find(separator);
    const std::filesystem::path folder(search_path.substr(0, end));
    if (!folder.empty() && folder.is_absolute()) {
      const std::string candidate = (folder / name).string();
      if (is_executable(candidate))
        return candidate;
    }
    if (end == std::string_view::npos)
      return std::nullopt;
    search_path.remove_prefix(end + 1);
  }
}

}  // namespace tinbrawl
