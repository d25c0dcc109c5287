#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tinbrawl {

// Only one copy of the game runs per user: the first holds an exclusive lock on a file in the
// user's runtime folder for as long as it lives. A copy that is closing releases it early, so a
// new copy started meanwhile gets in within its tries.
class SingleInstanceLock {
 public:
  explicit SingleInstanceLock(int fd) : fd_(fd) {}
  SingleInstanceLock(SingleInstanceLock&& other) noexcept;
  SingleInstanceLock& operator=(SingleInstanceLock&& other) noexcept;
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
  ~SingleInstanceLock();

  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class [[nodiscard]] LockOutcome{
    Acquired,
    OtherCopyRunning,  // every try found the lock taken
    Unavailable,       // no lock file of this user's own can be opened: the game starts anyway
};

struct LockAttempt {
  LockOutcome outcome;
  std::optional<SingleInstanceLock> lock;
};

LockAttempt try_single_instance(const std::string& path, int attempts,
                                std::chrono::milliseconds between);

// "tinbrawl.lock" in a folder only this user can write: the runtime folder ($XDG_RUNTIME_DIR), else
// the cache folder ($XDG_CACHE_HOME, else ~/.cache). Empty when neither is such a folder: the
// game then starts without the lock.
std::string single_instance_lock_path();

}  // namespace tinbrawl
