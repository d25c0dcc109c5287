/*
 * Chooses a thread count and runs indexed tasks on that many threads. They draw indexes from one
 * atomic counter, so a slow task does not hold back the rest. Helpers use the caller's locals, so
 * they are joined before an error is rethrown.
 */
#include "sound/load_workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tinbrawl {

unsigned load_workers(size_t bytes) {
  constexpr size_t SMALL = size_t{1} << 20;
  constexpr unsigned MOST = 8;
  if (bytes < SMALL)
    return 1;
  // 0 when the library cannot tell.
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp(processors, 1u, MOST);
}

void for_each_in_parallel(size_t count, unsigned workers, const std::function<void(size_t)>& task) {
  // No more threads than tasks: 3 tasks with 8 workers use the caller and 2 helpers.
  const size_t threads = std::min<size_t>(std::max(workers, 1u), count);
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr first_error;
  std::mutex error_lock;
  const auto work = [&] {
    try {
      for (size_t i = next++; i < count && !failed; i = next++) task(i);
    } catch (...) {
      const std::lock_guard<std::mutex> guard(error_lock);
      if (!first_error)
        first_error = std::current_exception();
      failed = true;
    }
  };
  std::vector<std::thread> helpers;
  // Reserved first so that the vector cannot throw while growing with unjoined threads in it,
  // which would end the program.
  helpers.reserve(threads - 1);
  try {
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: those started and this one do the work.
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (first_error)
    std::rethrow_exception(first_error);
}

}  // namespace tinbrawl
