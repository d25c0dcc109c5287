/*
 * Guards the stop flag and the end callback with one mutex, so a stop during a program's start is
 * not lost.
 */
#include "update/process_runner.h"

#include <utility>

namespace tinbrawl {

void ProcessControl::stop() {
  const std::lock_guard lock(mutex_);
  stopped_ = true;
  if (end_)
    end_();
}

bool ProcessControl::stopped() const {
  const std::lock_guard lock(mutex_);
  return stopped_;
}

void ProcessControl::started(std::function<void()> end) {
  const std::lock_guard lock(mutex_);
  if (stopped_)
    end();
  else
    end_ = std::move(end);
}

void ProcessControl::finished() {
  const std::lock_guard lock(mutex_);
  end_ = nullptr;
}

void ProcessControl::collected(uint64_t bytes) {
  uint64_t seen = received_.load();
  // A failed exchange reloads `seen`, so a larger count from another thread stands.
  while (bytes > seen && !received_.compare_exchange_weak(seen, bytes)) {
  }
}

}  // namespace tinbrawl
