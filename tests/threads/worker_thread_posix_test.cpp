#include "threads/worker_thread_posix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace tinbrawl {
namespace {

using namespace std::chrono_literals;

// Long enough for any machine, so that only a fault makes a wait run out.
constexpr std::chrono::milliseconds PATIENCE = 30s;

struct Tally {
  int posted = 0;
  int carried = 0;
  std::shared_ptr<std::promise<int>> returned = std::make_shared<std::promise<int>>();
};

void carry_out(WorkerShared<Tally>& s, std::unique_lock<std::mutex>& lock) {
  for (;;) {
    while (s.carried < s.posted) {
      lock.unlock();  // where a real worker makes its slow call
      lock.lock();
      ++s.carried;
      s.changed.notify_all();
    }
    if (s.stopping)
      break;
    s.wake.wait(lock, [&] { return s.stopping || s.carried < s.posted; });
  }
  s.returned->set_value(s.carried);
}

TEST(WorkerThread, CarriesOutWhatIsPostedAndIsJoinedWhenItsOwnerGoes) {
  std::future<int> returned;
  {
    WorkerThread<Tally> worker(carry_out, PATIENCE);
    ASSERT_TRUE(worker.started());
    returned = worker.with_lock([](WorkerShared<Tally>& s) { return s.returned->get_future(); });
    for (int i = 0; i < 3; ++i) {
      worker.with_lock([](WorkerShared<Tally>& s) {
        ++s.posted;
        s.wake.notify_one();
      });
    }
    EXPECT_TRUE(
        worker.wait_until(PATIENCE, [](const WorkerShared<Tally>& s) { return s.carried == 3; }));
    // What is posted just before the owner goes is still carried out.
    worker.with_lock([](WorkerShared<Tally>& s) {
      ++s.posted;
      s.wake.notify_one();
    });
  }
  // Joined: the body has returned by the time the owner is gone.
  ASSERT_EQ(returned.wait_for(0s), std::future_status::ready);
  EXPECT_EQ(returned.get(), 4);
}

// A worker held inside a call that does not come back, until the test lets it go.
struct Held {
  explicit Held(std::shared_future<void> gate_with) : gate(std::move(gate_with)) {}
  std::shared_future<void> gate;
  bool in_call = false;
  std::shared_ptr<std::promise<bool>> saw_stopping = std::make_shared<std::promise<bool>>();
};

void held_in_a_call(WorkerShared<Held>& s, std::unique_lock<std::mutex>& lock) {
  s.in_call = true;
  s.changed.notify_all();
  const std::shared_future<void> gate = s.gate;
  lock.unlock();
  gate.wait();
  lock.lock();
  s.in_call = false;
  s.saw_stopping->set_value(s.stopping);
}

TEST(WorkerThread, AWorkerStuckInACallIsLeftBehindWithItsOwnShareOfTheState) {
  std::promise<void> release;
  std::future<bool> saw_stopping;
  {
    WorkerThread<Held> worker(held_in_a_call, 20ms, release.get_future().share());
    ASSERT_TRUE(worker.started());
    saw_stopping =
        worker.with_lock([](WorkerShared<Held>& s) { return s.saw_stopping->get_future(); });
    ASSERT_TRUE(worker.wait_until(PATIENCE, [](const WorkerShared<Held>& s) { return s.in_call; }));
    // A wait for something the stuck worker never does gives up and says so.
    EXPECT_FALSE(worker.wait_until(20ms, [](const WorkerShared<Held>& s) { return !s.in_call; }));
  }
  // The owner is gone and the worker still waits; let go, it finds the state it shares intact
  // (the sanitizers would see it freed) and the owner's request to stop.
  release.set_value();
  ASSERT_EQ(saw_stopping.wait_for(PATIENCE), std::future_status::ready);
  EXPECT_TRUE(saw_stopping.get());
}

}  // namespace
}  // namespace tinbrawl
