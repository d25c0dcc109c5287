#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tinbrawl {

enum class [[nodiscard]] WriteResult : uint8_t{Written, Failed};

// The text as it goes to disk: every line feed becomes a carriage return and a line feed.
std::string with_crlf(std::string_view text);

// Writes the bytes exactly as given at `path` itself. Whatever lies there (a file, a link, a FIFO,
// an empty folder) is removed first, never followed or opened, and the file is created afresh;
// what a link led to stays untouched. Everything is on the disk before this returns. A failure
// removes what was partly written.
[[nodiscard]] WriteResult write_in_place(const std::filesystem::path& path, std::string_view bytes);

// Asks the system to put the folder's own entries on the disk (a file created, renamed or removed
// in it), so that a rename that commits a file survives a power cut. True when the system says
// they are; a folder it cannot sync is left as it is.
bool sync_folder(const std::filesystem::path& folder);

// Puts the bytes exactly as given in place of the file at `path`: they are written (as by
// write_in_place) to the file name with ".new" appended, which is then renamed onto `path`. So
// whenever the process or the machine dies, the file at `path` holds either its old bytes or the
// new ones; the folder is synced after the rename. A failure leaves the old file as it was and
// removes the ".new" file. No folder is made.
[[nodiscard]] WriteResult replace_file(const std::filesystem::path& path, std::string_view bytes);

// The one way the program writes a text file: missing folders above `path` are created, then the
// text, line feeds as CR LF, replaces the file as by replace_file.
[[nodiscard]] WriteResult write_file(const std::filesystem::path& path, std::string_view text);

}  // namespace tinbrawl
