#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinbrawl {

// The file operations of the updater and the manual, so that tests can make any one of them
// fail. Every call may come from any thread.
class FileSystem {
 public:
  using Path = std::filesystem::path;
  virtual ~FileSystem() = default;

  virtual bool exists(const Path& path) = 0;
  // The whole file as bytes; none when it cannot be read or is a folder.
  virtual std::optional<std::string> read(const Path& path) = 0;
  // Creates or truncates the file and writes the bytes exactly as given.
  virtual bool write(const Path& path, std::string_view bytes) = 0;
  virtual bool create_folders(const Path& path) = 0;
  // Deletes one file; true when that worked.
  virtual bool remove(const Path& path) = 0;
  // Deletes a folder with everything in it; errors are ignored.
  virtual void remove_all(const Path& path) = 0;
  // Renames, replacing a file at `to`.
  virtual bool rename(const Path& from, const Path& to) = 0;
  // Copies a file over another, replacing it.
  virtual bool copy_over(const Path& from, const Path& to) = 0;
  // Copies a file to a new file at `staged`, beside the file it is to replace, so that a rename
  // then puts it in place whole. What was at `staged` (a file or a link, never followed) goes
  // first; the copy is on the disk before this returns true; a failure leaves nothing there.
  virtual bool stage_copy(const Path& from, const Path& staged) = 0;
  // Gives the running program's file a second name `old` while it keeps its own, so that the
  // new program can then be renamed straight over it and the folder never lacks a program file.
  // False where a running program's file can only be moved away (Windows), or on failure.
  virtual bool keep_running_program(const Path& program, const Path& old) = 0;
  // Every regular file below the folder, depth first; none when a folder cannot be listed or
  // holds anything but folders and plain files (a link of either kind, a device, a pipe).
  virtual std::optional<std::vector<Path>> files_below(const Path& folder) = 0;
  // Lets the program file be run, and by nobody's rights but its caller's: no set-user-id,
  // set-group-id or sticky bit, nobody else may write it. A failure leaves it as it was.
  virtual void make_executable(const Path& path) = 0;
  // The bytes a file claims (holes of a sparse file included), or those of every regular file
  // below a folder, links not followed; none when it cannot be measured.
  virtual std::optional<uint64_t> bytes_below(const Path& path) = 0;
  // The bytes that may still be written on the disk that holds the folder.
  virtual std::optional<uint64_t> free_space(const Path& folder) = 0;
  // Puts the folder's entries on the disk, after the renames that commit a file.
  virtual void sync_folder(const Path& folder) = 0;
};

// The real file system, through the standard library.
class StandardFileSystem final : public FileSystem {
 public:
  bool exists(const Path& path) override;
  std::optional<std::string> read(const Path& path) override;
  bool write(const Path& path, std::string_view bytes) override;
  bool create_folders(const Path& path) override;
  bool remove(const Path& path) override;
  void remove_all(const Path& path) override;
  bool rename(const Path& from, const Path& to) override;
  bool copy_over(const Path& from, const Path& to) override;
  bool stage_copy(const Path& from, const Path& staged) override;
  bool keep_running_program(const Path& program, const Path& old) override;
  std::optional<std::vector<Path>> files_below(const Path& folder) override;
  void make_executable(const Path& path) override;
  std::optional<uint64_t> bytes_below(const Path& path) override;
  std::optional<uint64_t> free_space(const Path& folder) override;
  void sync_folder(const Path& folder) override;
};

}  // namespace tinbrawl
