#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "threads/start_thread_posix.h"

namespace tinbrawl {

// What an object shares with its worker thread: the object's own `State` and the worker's life.
// Everything but the condition variables is guarded by `mutex`.
template <typename State>
struct WorkerShared : State {
  template <typename... Arguments>
  explicit WorkerShared(Arguments&&... arguments) : State(std::forward<Arguments>(arguments)...) {}

  std::mutex mutex;
  std::condition_variable wake;     // to the worker: the state changed, or it is to stop
  std::condition_variable changed;  // from it: it carried something out
  bool stopping = false;            // the owner is going; the worker ends its loop
  bool finished = false;            // the worker has ended, or never started
};

// One worker thread for an object whose calls into an outside library may block for as long as a
// server pleases, so that the owner's thread never waits on them: the owner changes the shared
// state and wakes the worker, the worker makes the slow calls with the lock let go. The worker
// blocks every signal (see start_thread_without_signals).
//
// Its life: it starts with this object and runs `body` with the lock held until the body
// returns, which the body does once it sees `stopping`. Destroying this object asks it to stop
// and waits at most `stop_wait`; a worker still inside the library then (a server that does not
// answer and may never do) is left behind rather than hang the program's end: it holds its own
// share of the state, touches nothing else of the owner's, and ends with the process or once the
// server lets it go. All member functions are for the owner's one thread.
template <typename State>
class WorkerThread {
 public:
  using Shared = WorkerShared<State>;
  // The worker's loop. It may unlock `lock` around slow calls, and holds it when it returns.
  using Body = void (*)(Shared& shared, std::unique_lock<std::mutex>& lock);

  // Makes the state from `arguments` and starts the worker on it. Without a thread the worker
  // counts as finished at once: nothing posted is ever carried out, and no wait waits.
  template <typename... Arguments>
  WorkerThread(Body body, std::chrono::milliseconds stop_wait, Arguments&&... arguments)
      : shared_(std::make_shared<Shared>(std::forward<Arguments>(arguments)...)),
        stop_wait_(stop_wait) {
    if (std::optional<std::thread> thread = start_thread_without_signals(run, shared_, body)) {
      thread_ = std::move(*thread);
    } else {
      shared_->finished = true;
    }
  }

  ~WorkerThread() {
    if (!thread_.joinable())
      return;
    bool finished = false;
    {
      std::unique_lock lock(shared_->mutex);
      shared_->stopping = true;
      shared_->wake.notify_one();
      finished = shared_->changed.wait_for(lock, stop_wait_, [this] { return shared_->finished; });
    }
    if (finished) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // False when the system gave no thread.
  [[nodiscard]] bool started() const { return thread_.joinable(); }

  // `use(shared)` with the lock held, never waiting for the worker longer than it holds the lock
  // between two slow calls; its result. Whatever wakes the worker notifies `shared.wake`.
  template <typename Use>
  decltype(auto) with_lock(Use&& use) {
    const std::lock_guard lock(shared_->mutex);
    return std::forward<Use>(use)(*shared_);
  }

  // Waits at most `limit` until `done(shared)` holds, looked at whenever the worker notifies
  // `changed`, or the worker has finished; gives `done(shared)` as it then stands.
  template <typename Done>
  bool wait_until(std::chrono::milliseconds limit, Done&& done) {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait_for(lock, limit,
                              [&] { return done(std::as_const(*shared_)) || shared_->finished; });
    return done(std::as_const(*shared_));
  }

 private:
  static void run(std::shared_ptr<Shared> shared, Body body) {
    std::unique_lock lock(shared->mutex);
    body(*shared, lock);
    shared->finished = true;
    shared->changed.notify_all();
  }

  std::shared_ptr<Shared> shared_;  // also held by the worker, which may outlive this object
  std::chrono::milliseconds stop_wait_;
  std::thread thread_;
};

}  // namespace tinbrawl
