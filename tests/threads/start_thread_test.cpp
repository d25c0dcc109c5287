#include "threads/start_thread.h"

#include <gtest/gtest.h>

#include <atomic>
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
  thread->join();
  EXPECT_EQ(seen, "level 3");
}

// std::thread reports a thread it cannot start as std::system_error from its constructor; a
// function that throws the same while being handed over stands in for that.
struct RefusedOnTheWay {
  std::shared_ptr<bool> ran = std::make_shared<bool>(false);
  RefusedOnTheWay() = default;
  RefusedOnTheWay(const RefusedOnTheWay&) = default;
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
  auto done = std::make_shared<std::promise<int>>();
  std::future<int> answer = done->get_future();
  ASSERT_TRUE(start_detached_thread([done] { done->set_value(42); }));
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(answer.get(), 42);
}

// Under a loaded Wine a thread detached before it had begun was seen never to run, about once in
// ten thousand; its update worker then never answered.
TEST(StartDetachedThread, EveryOneOfManyRuns) {
  constexpr int THREADS = 500;
  auto ran = std::make_shared<std::atomic<int>>(0);
  auto all_ran = std::make_shared<std::promise<void>>();
  std::future<void> done = all_ran->get_future();
  for (int i = 0; i < THREADS; ++i)
    ASSERT_TRUE(start_detached_thread([ran, all_ran] {
      if (ran->fetch_add(1) + 1 == THREADS)
        all_ran->set_value();
    }));
  EXPECT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready)
      << ran->load() << " of " << THREADS << " threads ran";
}

}  // namespace
}  // namespace tinbrawl
