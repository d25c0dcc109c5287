/*
 * Writes text by filling a temporary file beside the target and renaming it over the target, and
 * reads files back as raw bytes. The two are not mirror images: write_file adds carriage returns
 * through with_crlf, and read_file leaves them in.
 */
#include "saves/safe_writer.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tinbrawl {

// Expects bare line feeds: a carriage return already there is kept, so "\r\n" would become
// "\r\r\n".
std::string with_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}

WriteResult write_file(const std::filesystem::path& path, std::string_view text) {
  // A folder error can be ignored because opening the temporary file then fails and reports it.
  std::error_code ignored;
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path(), ignored);

  std::filesystem::path temporary = path;
  temporary += ".new";
  const std::string bytes = with_crlf(text);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
      return WriteResult::Failed;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Everything must have reached the operating system before the rename can expose it.
    out.flush();
    const bool written = out.good();
    out.close();
    if (!written || out.fail()) {
      std::filesystem::remove(temporary, ignored);
      return WriteResult::Failed;
    }
  }

  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, ignored);
    return WriteResult::Failed;
  }
  return WriteResult::Written;
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::error_code error;
  // On Linux a folder can open as a stream, so it is ruled out first.
  if (std::filesystem::is_directory(path, error))
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad())
    return std::nullopt;
  return bytes;
}

}  // namespace tinbrawl
