#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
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

// Under heavy load Wine can hand back a thread that ends without ever running its start routine
// (a few in 100,000, measured with tests/threads/detached_thread_stress.cpp; the native
// _beginthreadex loses them as often). Nothing would then tell the caller: an update check would
// never answer. So a detached thread must show that it has begun; one that has not within the
// wait is given up and another started in its place. Whichever thread begins first runs the task,
// exactly once, so a late starter cannot run it again.
inline constexpr int DETACHED_THREAD_TRIES = 3;
inline constexpr std::chrono::milliseconds DETACHED_THREAD_START_WAIT{2000};

namespace detail {

template <typename Task>
struct DetachedStart {
  std::optional<Task> task;
  std::atomic<bool> claimed{false};
  std::mutex mutex;
  std::condition_variable begun_signal;
  bool begun = false;
};

// std::thread's own way; a detach that fails leaves a thread that may not be destroyed while it
// can still be joined, so that object is let go.
template <typename Body>
bool launch_std_thread(Body&& body) {
  std::optional<std::thread> thread = start_thread(std::forward<Body>(body));
  if (!thread)
    return false;
  try {
    thread->detach();
  } catch (const std::system_error&) {
    (void)new std::thread(std::move(*thread));  // NOLINT(cppcoreguidelines-owning-memory)
  }
  return true;
}

}  // namespace detail

// `task` on a detached thread, with `launch(body)` starting each try (false when it cannot);
// true once a thread has begun the task, false when none could be started or none began.
template <typename Launch, typename Task>
[[nodiscard]] bool start_detached_thread_with(Launch&& launch, std::chrono::milliseconds wait,
                                              int tries, Task&& task) {
  using Start = detail::DetachedStart<std::decay_t<Task>>;
  std::shared_ptr<Start> start;
  try {
    start = std::make_shared<Start>();
    start->task.emplace(std::forward<Task>(task));
  } catch (const std::system_error&) {
    return false;
  }
  for (int i = 0; i < tries; ++i) {
    auto body = [start] {
      if (start->claimed.exchange(true))
        return;
      {
        const std::lock_guard<std::mutex> lock(start->mutex);
        start->begun = true;
      }
      start->begun_signal.notify_all();
      (*start->task)();
      start->task.reset();  // what the task holds goes with it, not with the last copy
    };
    if (!launch(std::move(body)))
      break;
    std::unique_lock<std::mutex> lock(start->mutex);
    if (start->begun_signal.wait_for(lock, wait, [&start] { return start->begun; }))
      return true;
  }
  // None began in time: claimed now, the task can no longer run behind the caller's back; claimed
  // already, a thread has it after all.
  return start->claimed.exchange(true);
}

// The same on a detached thread of the system; false when none could be started.
template <typename Task>
[[nodiscard]] bool start_detached_thread(Task&& task) {
  return start_detached_thread_with(
      [](auto&& body) { return detail::launch_std_thread(std::forward<decltype(body)>(body)); },
      DETACHED_THREAD_START_WAIT, DETACHED_THREAD_TRIES, std::forward<Task>(task));
}

}  // namespace tinbrawl
