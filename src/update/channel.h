#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "update/messages.h"

namespace tinbrawl {

// Carries each worker's one message to the window thread. Workers post from their own threads;
// the window thread takes without waiting. It also counts the workers still running, so that
// the simulator can let them finish before a tick and stay repeatable.
class WorkerChannel {
 public:
  // A worker is about to start; its post ends it.
  void worker_started();
  // A worker that was counted but never ran (its thread could not start).
  void worker_abandoned();
  void post(WorkerMessage message);
  std::optional<WorkerMessage> try_take();
  // Blocks until every started worker has posted.
  void wait_until_idle();

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<WorkerMessage> messages_;
  uint32_t running_ = 0;
};

}  // namespace tinbrawl
