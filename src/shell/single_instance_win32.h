#pragma once

#include <chrono>
#include <string>

namespace tinbrawl {

// Only one copy of the game runs per session: the first keeps a named mutex open for as long
// as it lives. A copy that is still closing holds it for a moment more, so a new copy tries
// again a number of times before it gives up.
class SingleInstanceMutex {
 public:
  SingleInstanceMutex() = default;
  explicit SingleInstanceMutex(void* handle) : handle_(handle) {}
  SingleInstanceMutex(SingleInstanceMutex&& other) noexcept;
  SingleInstanceMutex& operator=(SingleInstanceMutex&& other) noexcept;
  SingleInstanceMutex(const SingleInstanceMutex&) = delete;
  SingleInstanceMutex& operator=(const SingleInstanceMutex&) = delete;
  ~SingleInstanceMutex();

  bool held() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

enum class [[nodiscard]] InstanceOutcome{
    Acquired,
    OtherCopyRunning,  // every try found the mutex there already
    Unavailable,       // the mutex cannot be made at all: the game starts anyway
};

struct InstanceAttempt {
  InstanceOutcome outcome = InstanceOutcome::Unavailable;
  SingleInstanceMutex mutex;  // held only when Acquired
};

inline constexpr const wchar_t* SINGLE_INSTANCE_MUTEX_NAME = L"Local\\TinbrawlOneCopy";

InstanceAttempt try_single_instance(const std::wstring& name, int attempts,
                                    std::chrono::milliseconds between);

}  // namespace tinbrawl
