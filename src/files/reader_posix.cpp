#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "files/read_to_end.h"
#include "files/reader.h"

namespace tinbrawl {

std::optional<std::string> read_file(const std::filesystem::path& path, uint64_t limit) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; with it the open
  // returns at once and the check below turns the FIFO away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::optional<std::string> bytes;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0) {
    bytes = files_backend::read_to_end(static_cast<uint64_t>(status.st_size), limit,
                                       [fd](char* into, size_t most) -> int64_t {
                                         for (;;) {
                                           const ssize_t got = ::read(fd, into, most);
                                           if (got >= 0 || errno != EINTR)
                                             return got;
                                         }
                                       });
  }
  ::close(fd);
  return bytes;
}

}  // namespace tinbrawl
