/*
 * Passes messages from workers to a receiver and counts the workers still running, with one mutex
 * guarding both. A worker is counted by worker_started and leaves the count through either post or
 * worker_abandoned.
 */
#include "update/channel.h"

#include <utility>

namespace tinbrawl {

void WorkerChannel::worker_started() {
  const std::lock_guard lock(mutex_);
  ++running_;
}

void WorkerChannel::worker_abandoned() {
  {
    const std::lock_guard lock(mutex_);
    if (running_ > 0)
      --running_;
  }
  idle_.notify_all();
}

void WorkerChannel::post(WorkerMessage message) {
  {
    // Queueing and counting down share one lock, so whoever sees the channel idle finds this
    // message already queued.
    const std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
    if (running_ > 0)
      --running_;
  }
  idle_.notify_all();
}

std::optional<WorkerMessage> WorkerChannel::try_take() {
  const std::lock_guard lock(mutex_);
  if (messages_.empty())
    return std::nullopt;
  WorkerMessage message = std::move(messages_.front());
  messages_.pop_front();
  return message;
}

void WorkerChannel::wait_until_idle() {
  std::unique_lock lock(mutex_);
  // Messages may still be waiting when this returns; only the count matters.
  idle_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace tinbrawl
