/*
 * Checks the one-copy lock between real processes: forked children try for it while the parent
 * holds it and again after the release, and tell the outcome by their exit codes. The other tests
 * cover a lock file that cannot be opened and how the lock path follows the environment.
 */
#include "shell/single_instance_linux.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace tinbrawl {
namespace {

using std::chrono::milliseconds;

// The process id in the name keeps test runs that overlap off each other's lock file.
std::string lock_file() {
  return (std::filesystem::temp_directory_path() /
          ("tinbrawl-lock-test-" + std::to_string(::getpid()) + ".lock"))
      .string();
}

TEST(SingleInstance, SecondCopyIsTurnedAwayUntilTheFirstReleases) {
  const std::string path = lock_file();
  LockAttempt first = try_single_instance(path, 1, milliseconds(0));
  ASSERT_EQ(first.outcome, LockOutcome::Acquired);

  // Another copy is another process: fork so the lock is tried from outside.
  const pid_t child = ::fork();
  if (child == 0) {
    // The child must leave by _exit: a plain return would carry on with the parent's test run in a
    // second process. Exit code 0 means the expected outcome.
    const LockAttempt second = try_single_instance(path, 3, milliseconds(5));
    ::_exit(second.outcome == LockOutcome::OtherCopyRunning ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second copy got the lock";

  // A copy that is closing lets go, and the next one starts.
  first.lock->release();
  const pid_t next = ::fork();
  if (next == 0) {
    const LockAttempt again = try_single_instance(path, 3, milliseconds(5));
    ::_exit(again.outcome == LockOutcome::Acquired ? 0 : 1);
  }
  ASSERT_EQ(::waitpid(next, &status, 0), next);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lock was not released";
  std::filesystem::remove(path);
}

TEST(SingleInstance, AnUnopenableLockFileLetsTheGameStart) {
  const LockAttempt attempt =
      try_single_instance("/nonexistent-folder/tinbrawl.lock", 25, milliseconds(200));
  EXPECT_EQ(attempt.outcome, LockOutcome::Unavailable);
  // With no lock made, the outcome alone tells this case from OtherCopyRunning.
  EXPECT_FALSE(attempt.lock);
}

TEST(SingleInstance, LockPathFollowsTheRuntimeFolder) {
  ::setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
  EXPECT_EQ(single_instance_lock_path(), "/run/user/1234/tinbrawl.lock");
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_NE(single_instance_lock_path().find("tinbrawl-"), std::string::npos);
}

}  // namespace
}  // namespace tinbrawl
