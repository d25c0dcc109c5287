/*
 * Tells whether another copy runs by whether a named mutex already exists; nobody waits on it or
 * owns it. The SingleInstanceMutex keeps the handle open, and closing it frees the name.
 */
#include "shell/single_instance_win32.h"

#include <windows.h>

#include <thread>
#include <utility>

namespace tinbrawl {

SingleInstanceMutex::SingleInstanceMutex(SingleInstanceMutex&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SingleInstanceMutex& SingleInstanceMutex::operator=(SingleInstanceMutex&& other) noexcept {
  if (this != &other) {
    if (handle_)
      ::CloseHandle(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

SingleInstanceMutex::~SingleInstanceMutex() {
  if (handle_)
    ::CloseHandle(handle_);
}

InstanceAttempt try_single_instance(const std::wstring& name, int attempts,
                                    std::chrono::milliseconds between) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    HANDLE handle = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (!handle)
      return {InstanceOutcome::Unavailable, {}};
    // CreateMutexW also succeeds when the mutex exists, and only the last error tells. That handle
    // is closed before the wait, or it would itself keep the mutex alive for the next try.
    if (::GetLastError() != ERROR_ALREADY_EXISTS)
      return {InstanceOutcome::Acquired, SingleInstanceMutex(handle)};
    ::CloseHandle(handle);
    // No wait follows the last try: 25 tries 200 ms apart take about 4.8 s.
    if (attempt + 1 < attempts)
      std::this_thread::sleep_for(between);
  }
  return {InstanceOutcome::OtherCopyRunning, {}};
}

}  // namespace tinbrawl
