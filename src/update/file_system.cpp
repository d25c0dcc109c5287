#include "update/file_system.h"

#include <algorithm>
#include <system_error>

#include "files/files.h"

namespace tinbrawl {

namespace fs = std::filesystem;

bool StandardFileSystem::exists(const Path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

std::optional<std::string> StandardFileSystem::read(const Path& path) {
  return read_file(path, GAME_FOLDER_READ_LIMIT);
}

bool StandardFileSystem::write(const Path& path, std::string_view bytes) {
  return write_in_place(path, bytes) == WriteResult::Written;
}

bool StandardFileSystem::create_folders(const Path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  return !error && fs::is_directory(path, error);
}

bool StandardFileSystem::remove(const Path& path) {
  std::error_code error;
  return fs::remove(path, error) && !error;
}

void StandardFileSystem::remove_all(const Path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

bool StandardFileSystem::rename(const Path& from, const Path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return !error;
}

bool StandardFileSystem::copy_over(const Path& from, const Path& to) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  return !error;
}

std::optional<std::vector<FileSystem::Path>> StandardFileSystem::files_below(const Path& folder) {
  std::vector<Path> files;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error)
    return std::nullopt;
  // Sorted, so that the walk does not depend on the order the folder happens to list.
  std::vector<fs::directory_entry> sorted;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error)
      return std::nullopt;
    sorted.push_back(*entries);
  }
  if (error)
    return std::nullopt;
  std::sort(sorted.begin(), sorted.end());
  for (const fs::directory_entry& entry : sorted) {
    // Links are neither followed nor counted: only what the archive itself holds matters.
    const fs::file_status status = entry.symlink_status(error);
    if (error)
      return std::nullopt;
    if (fs::is_directory(status)) {
      std::optional<std::vector<Path>> inner = files_below(entry.path());
      if (!inner)
        return std::nullopt;
      files.insert(files.end(), inner->begin(), inner->end());
    } else if (fs::is_regular_file(status)) {
      files.push_back(entry.path());
    }
  }
  return files;
}

void StandardFileSystem::make_executable(const Path& path) {
  std::error_code error;
  const fs::perms current = fs::status(path, error).permissions();
  if (error)
    return;
  fs::perms wanted = current | fs::perms::owner_exec;
  if ((current & fs::perms::group_read) != fs::perms::none)
    wanted |= fs::perms::group_exec;
  if ((current & fs::perms::others_read) != fs::perms::none)
    wanted |= fs::perms::others_exec;
  if (wanted != current)
    fs::permissions(path, wanted, error);
}

}  // namespace tinbrawl
