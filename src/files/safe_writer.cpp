/*
 * Replaces files by writing the new content beside the old and renaming it into place, with
 * write_file adding line ends and folders on top of replace_file.
 */
#include "files/safe_writer.h"

#include <system_error>

namespace tinbrawl {

std::string with_crlf(std::string_view text) {
  std::string out;
  // Leaves room for one line feed in sixteen characters; more only make the string grow.
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}

WriteResult replace_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  temporary += ".new";
  if (write_in_place(temporary, bytes) != WriteResult::Written)
    return WriteResult::Failed;
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return WriteResult::Failed;
  }
  (void)sync_folder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  return WriteResult::Written;
}

WriteResult write_file(const std::filesystem::path& path, std::string_view text) {
  // A folder that cannot be made shows up as Failed when the temporary file is written.
  std::error_code ignored;
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path(), ignored);
  return replace_file(path, with_crlf(text));
}

}  // namespace tinbrawl
