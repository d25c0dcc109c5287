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

bool StandardFileSystem::stage_copy(const Path& from, const Path& staged) {
  std::error_code error;
  const fs::file_status source = fs::symlink_status(from, error);
  if (error || !fs::is_regular_file(source))
    return false;
  const std::optional<std::string> bytes = read(from);
  if (!bytes)
    return false;
  // A link planted at the staged name is removed, not written through.
  fs::remove(staged, error);
  if (error && error != std::errc::no_such_file_or_directory)
    return false;
  if (write(staged, *bytes))
    return true;
  fs::remove(staged, error);
  return false;
}

bool StandardFileSystem::keep_running_program(const Path& program, const Path& old) {
  std::error_code error;
  fs::create_hard_link(program, old, error);
  if (!error)
    return true;
  // A folder that holds no hard links (a FAT stick) takes a copy.
  fs::copy_file(program, old, fs::copy_options::none, error);
  if (!error)
    return true;
  fs::remove(old, error);
  return false;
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
    // A link is never followed: it could lead out of the folder to any file of the system.
    // A second name for a file (a hard link) could be one outside the folder too.
    const fs::file_status status = entry.symlink_status(error);
    if (error)
      return std::nullopt;
    if (fs::is_directory(status)) {
      std::optional<std::vector<Path>> inner = files_below(entry.path());
      if (!inner)
        return std::nullopt;
      files.insert(files.end(), inner->begin(), inner->end());
    } else if (fs::is_regular_file(status) && fs::hard_link_count(entry.path(), error) == 1 &&
               !error) {
      files.push_back(entry.path());
    } else {
      return std::nullopt;
    }
  }
  return files;
}

void StandardFileSystem::make_executable(const Path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || !fs::is_regular_file(status))
    return;
  const fs::perms current = status.permissions();
  // Read and run for those who could read it as unpacked (which honours the umask unless tar
  // ran as root), writing for the owner only, and none of the special bits a package may carry.
  fs::perms wanted = fs::perms::owner_all;
  if ((current & fs::perms::group_read) != fs::perms::none)
    wanted |= fs::perms::group_read | fs::perms::group_exec;
  if ((current & fs::perms::others_read) != fs::perms::none)
    wanted |= fs::perms::others_read | fs::perms::others_exec;
  if (wanted != current)
    fs::permissions(path, wanted, fs::perm_options::replace, error);
}

std::optional<uint64_t> StandardFileSystem::bytes_below(const Path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error)
    return std::nullopt;
  if (fs::is_regular_file(status)) {
    const uintmax_t size = fs::file_size(path, error);
    return error ? std::nullopt : std::optional<uint64_t>(size);
  }
  if (!fs::is_directory(status))
    return 0;
  uint64_t total = 0;
  fs::recursive_directory_iterator entries(path, error);
  if (error)
    return std::nullopt;
  for (; entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    if (error)
      return std::nullopt;
    if (entries->is_regular_file(error) && !entries->is_symlink(error)) {
      const uintmax_t size = entries->file_size(error);
      if (!error)
        total += size;
    }
  }
  return error ? std::nullopt : std::optional<uint64_t>(total);
}

std::optional<uint64_t> StandardFileSystem::free_space(const Path& folder) {
  std::error_code error;
  const fs::space_info space = fs::space(folder, error);
  if (error)
    return std::nullopt;
  return space.available;
}

void StandardFileSystem::sync_folder(const Path& folder) {
  (void)tinbrawl::sync_folder(folder);
}

}  // namespace tinbrawl
