#include "threads/start_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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

// A launcher that stands for the system: each try's thread is kept back (a thread that never
// began), run at once, or refused, as the case says; kept ones can be run late by the test.
struct Launcher {
  std::vector<char> plan;  // per try: 'k' keep back, 'r' run on a thread, 'n' refuse
  std::vector<std::function<void()>> kept;
  std::vector<std::thread> running;
  size_t tries = 0;
  bool operator()(std::function<void()> body) {
    const char what = tries < plan.size() ? plan[tries] : 'n';
    ++tries;
    if (what == 'n')
      return false;
    if (what == 'k')
      kept.push_back(std::move(body));
    else
      running.emplace_back(std::move(body));
    return true;
  }
  void finish() {
    for (std::thread& thread : running) thread.join();
    for (std::function<void()>& body : kept) body();  // the late starters
  }
};

struct LostThreadCase {
  std::string name;
  std::vector<char> plan;
  bool started;
  int runs;
  size_t tries;
};

class DetachedThreadStart : public ::testing::TestWithParam<LostThreadCase> {};

TEST_P(DetachedThreadStart, TheTaskRunsOnceOrNotAtAllAndTheAnswerSaysWhich) {
  const LostThreadCase& c = GetParam();
  Launcher launcher{.plan = c.plan, .kept = {}, .running = {}};
  std::atomic<int> runs = 0;
  const bool started = start_detached_thread_with(
      [&launcher](auto body) { return launcher(std::function<void()>(std::move(body))); },
      std::chrono::milliseconds(20), 3, [&runs] { ++runs; });
  launcher.finish();
  EXPECT_EQ(started, c.started);
  EXPECT_EQ(runs, c.runs);
  EXPECT_EQ(launcher.tries, c.tries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DetachedThreadStart,
    ::testing::Values(LostThreadCase{"Begins", {'r'}, true, 1, 1},
                      LostThreadCase{"OneLostThenOneBegins", {'k', 'r'}, true, 1, 2},
                      LostThreadCase{"TwoLostThenOneBegins", {'k', 'k', 'r'}, true, 1, 3},
                      LostThreadCase{"EveryTryLost", {'k', 'k', 'k'}, false, 0, 3},
                      LostThreadCase{"LostThenRefused", {'k', 'n'}, false, 0, 2},
                      LostThreadCase{"Refused", {'n'}, false, 0, 1}),
    [](const ::testing::TestParamInfo<LostThreadCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tinbrawl
