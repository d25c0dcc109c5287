#pragma once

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
  // Every regular file below the folder, depth first; none when a folder cannot be listed.
  virtual std::optional<std::vector<Path>> files_below(const Path& folder) = 0;
  // Lets the program file be run; a failure leaves it as it was.
  virtual void make_executable(const Path& path) = 0;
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
  std::optional<std::vector<Path>> files_below(const Path& folder) override;
  void make_executable(const Path& path) override;
};

}  // namespace tinbrawl
