#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "files/safe_writer.h"

namespace tinbrawl {
namespace {

// Removes whatever the name stands for, never what a link leads to: a file, a link, a FIFO (never
// opened), an empty folder. True when the name is free.
bool clear_the_way(const char* path) {
  struct stat status {};
  if (::lstat(path, &status) != 0)
    return errno == ENOENT;
  if (S_ISDIR(status.st_mode))
    return ::rmdir(path) == 0;
  return ::unlink(path) == 0;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

}  // namespace

WriteResult write_in_place(const std::filesystem::path& path, std::string_view bytes) {
  if (!clear_the_way(path.c_str()))
    return WriteResult::Failed;
  // O_EXCL with O_NOFOLLOW: whatever was planted at the name since it was cleared makes the open
  // fail rather than be written through.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0)
    return WriteResult::Failed;
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && closed)
    return WriteResult::Written;
  ::unlink(path.c_str());
  return WriteResult::Failed;
}

bool sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace tinbrawl
