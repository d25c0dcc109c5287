#pragma once

#include <functional>
#include <future>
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

// The same on a detached thread; false when none could be started. It is let go only once it
// runs: under Wine a thread whose handle is closed (as detach does) before it has begun may never
// run at all, and the work it was started for would be lost without a word. The caller waits for
// that start, no more.
template <typename Function, typename... Arguments>
[[nodiscard]] bool start_detached_thread(Function&& function, Arguments&&... arguments) {
  std::promise<void> running;
  std::future<void> begun = running.get_future();
  std::optional<std::thread> thread = start_thread(
      [running = std::move(running)](auto&& work, auto&&... values) mutable {
        running.set_value();
        std::invoke(std::forward<decltype(work)>(work), std::forward<decltype(values)>(values)...);
      },
      std::forward<Function>(function), std::forward<Arguments>(arguments)...);
  if (!thread)
    return false;
  begun.wait();
  thread->detach();
  return true;
}

}  // namespace tinbrawl
