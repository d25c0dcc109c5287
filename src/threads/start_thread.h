#pragma once

#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace tinbrawl {

// Starting a thread is the one place std::thread throws: when the system has no thread to give.
// These turn that into a value, so that each caller says what it does without one.

// A thread running `function(arguments...)`, or nothing when none could be started.
template <typename Function, typename... Arguments>
[[nodiscard]] std::optional<std::thread> start_thread(Function&& function,
                                                      Arguments&&... arguments) {
  try {
    return std::thread(std::forward<Function>(function), std::forward<Arguments>(arguments)...);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

// The same on a detached thread; false when none could be started.
template <typename Function, typename... Arguments>
[[nodiscard]] bool start_detached_thread(Function&& function, Arguments&&... arguments) {
  std::optional<std::thread> thread =
      start_thread(std::forward<Function>(function), std::forward<Arguments>(arguments)...);
  if (!thread)
    return false;
  thread->detach();
  return true;
}

}  // namespace tinbrawl
