#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tinbrawl {

enum class WriteResult : uint8_t { Written, Failed };

// The text as it goes to disk: every line feed becomes a carriage return and a line feed.
std::string with_crlf(std::string_view text);

// The one way the program writes a file. The text (line feeds as CR LF) goes to the file name
// with ".new" appended, which is then renamed onto `path`; so whenever the process dies, the
// file at `path` holds either its old text or the new one. Missing folders above `path` are
// created first. A failure leaves the old file in place and removes the temporary file.
[[nodiscard]] WriteResult write_file(const std::filesystem::path& path, std::string_view text);

// The whole file as bytes, or nothing when it cannot be read (missing, a folder, no access).
std::optional<std::string> read_file(const std::filesystem::path& path);

}  // namespace tinbrawl
