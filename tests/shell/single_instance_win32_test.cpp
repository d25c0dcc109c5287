#include "shell/single_instance_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace tinbrawl {
namespace {

using namespace std::chrono_literals;

// A name of its own per run, so that a game running meanwhile is never disturbed.
std::wstring test_mutex_name() {
  return L"Local\\TinbrawlOneCopyTest" + std::to_wstring(::GetCurrentProcessId());
}

TEST(SingleInstanceWin32, TheFirstCopyHoldsTheMutexAndTheNextOneIsTurnedAway) {
  const std::wstring name = test_mutex_name();
  InstanceAttempt first = try_single_instance(name, 25, 200ms);
  ASSERT_EQ(first.outcome, InstanceOutcome::Acquired);
  EXPECT_TRUE(first.mutex.held());

  InstanceAttempt second = try_single_instance(name, 3, 1ms);
  EXPECT_EQ(second.outcome, InstanceOutcome::OtherCopyRunning);
  EXPECT_FALSE(second.mutex.held());

  // Once the first copy is gone the name is free again.
  first.mutex = SingleInstanceMutex();
  InstanceAttempt third = try_single_instance(name, 1, 1ms);
  EXPECT_EQ(third.outcome, InstanceOutcome::Acquired);
}

TEST(SingleInstanceWin32, ACopyThatIsStillClosingIsWaitedFor) {
  const std::wstring name = test_mutex_name() + L"Closing";
  HANDLE closing = ::CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(closing, nullptr);
  ::CreateThread(
      nullptr, 0,
      [](void* handle) -> DWORD {
        ::Sleep(300);
        ::CloseHandle(static_cast<HANDLE>(handle));
        return 0;
      },
      closing, 0, nullptr);
  InstanceAttempt attempt = try_single_instance(name, 25, 200ms);
  EXPECT_EQ(attempt.outcome, InstanceOutcome::Acquired);
}

TEST(SingleInstanceWin32, ANameThatCannotBeMadeLetsTheGameStart) {
  // Backslashes past the namespace make a name CreateMutexW refuses.
  InstanceAttempt attempt = try_single_instance(L"Local\\a\\b\\c", 25, 200ms);
  EXPECT_EQ(attempt.outcome, InstanceOutcome::Unavailable);
  EXPECT_FALSE(attempt.mutex.held());
}

TEST(SingleInstanceWin32, TheGamesOwnName) {
  EXPECT_EQ(std::wstring(SINGLE_INSTANCE_MUTEX_NAME), L"Local\\TinbrawlOneCopy");
}

}  // namespace
}  // namespace tinbrawl
