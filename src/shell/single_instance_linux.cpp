#include "shell/single_instance_linux.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "files/problem_report.h"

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
  if (path.empty())
    return {LockOutcome::Unavailable, std::nullopt};
  // A link planted in its place must not make us create or lock a file elsewhere, and a file
  // someone else made and holds locked must not keep the game from starting.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) {
    report_problem("no single-instance lock: cannot open", path);
    return {LockOutcome::Unavailable, std::nullopt};
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
    ::close(fd);
    report_problem("no single-instance lock: not a file of this user's own", path);
    return {LockOutcome::Unavailable, std::nullopt};
  }
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
      return {LockOutcome::Acquired, SingleInstanceLock(fd)};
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

namespace {

std::string absolute_setting(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// A folder of this user's own that nobody else may write in (the link itself is not followed).
bool only_ours(const std::string& folder) {
  struct stat status {};
  return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string single_instance_lock_path() {
  if (const std::string runtime = absolute_setting("XDG_RUNTIME_DIR"); only_ours(runtime))
    return runtime + "/tinbrawl.lock";
  std::string cache = absolute_setting("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = absolute_setting("HOME");
    if (home.empty())
      return {};
    cache = home + "/.cache";
  }
  // Made as the cache folder is everywhere, for the user alone; an existing one is taken as it
  // is only when it is the user's and closed to others.
  if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
    return {};
  return only_ours(cache) ? cache + "/tinbrawl.lock" : std::string();
}

}  // namespace tinbrawl
