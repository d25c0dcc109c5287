#pragma once

#include <pthread.h>
#include <signal.h>

#include <optional>
#include <thread>
#include <utility>

#include "threads/start_thread.h"

namespace tinbrawl {

// A thread that blocks every signal, for threads that sit in outside libraries: signals meant
// for the program go to its other threads, and a write to a server that has gone away fails
// instead of ending the program with SIGPIPE. The caller's own mask is left as it was.
template <typename Function, typename... Arguments>
[[nodiscard]] std::optional<std::thread> start_thread_without_signals(Function&& function,
                                                                      Arguments&&... arguments) {
  sigset_t all_signals;
  sigset_t previous_mask;
  sigfillset(&all_signals);
  pthread_sigmask(SIG_SETMASK, &all_signals, &previous_mask);
  std::optional<std::thread> thread =
      start_thread(std::forward<Function>(function), std::forward<Arguments>(arguments)...);
  pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
  return thread;
}

}  // namespace tinbrawl
