/*
 * Keeps a second copy out with an exclusive lock on a file. try_single_instance opens the file and
 * hands the locked descriptor to a SingleInstanceLock, which owns it until release or destruction.
 * The file stays on disk; only the lock on it counts.
 */
#include "shell/single_instance_linux.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace tinbrawl {

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept : fd_(other.fd_) {
  // Otherwise the moved-from object would close the descriptor and drop the lock.
  other.fd_ = -1;
}

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

SingleInstanceLock::~SingleInstanceLock() {
  release();
}

void SingleInstanceLock::release() {
  if (fd_ >= 0) {
    // Closing the descriptor drops the lock.
    ::close(fd_);
    fd_ = -1;
  }
}

LockAttempt try_single_instance(const std::string& path, int attempts,
                                std::chrono::milliseconds between) {
  // O_CLOEXEC keeps programs started from here from inheriting the descriptor, and the lock with
  // it.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return {LockOutcome::Unavailable, std::nullopt};
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
      return {LockOutcome::Acquired, SingleInstanceLock(fd)};
    // A taken lock or an interrupting signal uses up one try; other errors are final.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      ::close(fd);
      return {LockOutcome::Unavailable, std::nullopt};
    }
    if (attempt + 1 < attempts)
      std::this_thread::sleep_for(between);
  }
  ::close(fd);
  return {LockOutcome::OtherCopyRunning, std::nullopt};
}

std::string single_instance_lock_path() {
  // A variable set to nothing counts as unset.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/tinbrawl.lock";
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = (tmp && *tmp) ? tmp : "/tmp";
  return folder + "/tinbrawl-" + std::to_string(::getuid()) + ".lock";
}

}  // namespace tinbrawl
