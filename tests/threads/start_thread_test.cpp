/*
 * Checks the two helpers that start threads: one hands back a joinable thread, the other lets it
 * run detached. Failure to start must arrive as an empty or false result, not as an exception.
 */
#include "threads/start_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <system_error>

namespace tinbrawl {
namespace {

TEST(StartThread, RunsTheFunctionWithItsArguments) {
  std::string seen;
  std::optional<std::thread> thread =
      start_thread([&seen](std::string text, int count) { seen = text + std::to_string(count); },
                   std::string("level "), 3);
  ASSERT_TRUE(thread);
  ASSERT_TRUE(thread->joinable());
  // Joining comes before reading seen, which the other thread writes.
  thread->join();
  EXPECT_EQ(seen, "level 3");
}

// std::thread reports a thread it cannot start as std::system_error from its constructor; a
// function that throws the same while being handed over stands in for that.
struct RefusedOnTheWay {
  // Shared between copies, so a run of any copy would show in the original.
  std::shared_ptr<bool> ran = std::make_shared<bool>(false);
  RefusedOnTheWay() = default;
  RefusedOnTheWay(const RefusedOnTheWay&) = default;
  // Copying works but moving throws, so the test can build its argument and the failure happens
  // during the hand-over.
  RefusedOnTheWay(RefusedOnTheWay&&) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  void operator()() const { *ran = true; }
};

TEST(StartThread, NoThreadToBeHadIsNothingNotAnException) {
  RefusedOnTheWay function;
  EXPECT_FALSE(start_thread(RefusedOnTheWay(function)));
  EXPECT_FALSE(start_detached_thread(RefusedOnTheWay(function)));
  EXPECT_FALSE(*function.ran);
}

TEST(StartDetachedThread, TheFunctionRunsOnItsOwn) {
  // The lambda shares ownership, so the promise outlives this test body if the thread is slow.
  auto done = std::make_shared<std::promise<int>>();
  std::future<int> answer = done->get_future();
  ASSERT_TRUE(start_detached_thread([done] { done->set_value(42); }));
  // Waiting with a limit turns a thread that never runs into a failure instead of a hang.
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(answer.get(), 42);
}

}  // namespace
}  // namespace tinbrawl
