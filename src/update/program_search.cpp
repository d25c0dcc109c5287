/*
 * Splits the search path one entry at a time and asks the caller's predicate about each candidate,
 * so the first match in path order wins.
 */
#include "update/program_search.h"

#include "text/utf8_path.h"

namespace tinbrawl {

std::optional<std::filesystem::path> find_program(
    std::string_view name, std::string_view search_path, char separator,
    const std::function<bool(const std::filesystem::path& path)>& is_executable) {
  if (name.empty())
    return std::nullopt;
  while (true) {
    const size_t end = search_path.find(separator);
    const std::filesystem::path folder = path_from_utf8(search_path.substr(0, end));
    if (!folder.empty() && folder.is_absolute()) {
      std::filesystem::path candidate = folder / path_from_utf8(name);
      if (is_executable(candidate))
        return candidate;
    }
    if (end == std::string_view::npos)
      return std::nullopt;
    // Drops the entry with its separator: "/a:/b" leaves "/b", while "/a:" leaves one empty last
    // entry, which is skipped.
    search_path.remove_prefix(end + 1);
  }
}

}  // namespace tinbrawl
