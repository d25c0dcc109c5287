/*
 * Checks the lock that keeps a second copy of the game from starting on Linux, using real files,
 * links and processes. The tests take the lock through try_single_instance and tell apart a lock
 * that was taken, one held by another copy and one that can't be had at that path. Another test
 * asks single_instance_lock_path which folder it picks under different environments. Folder and
 * Setting put the disk and the environment back when they go out of scope, also when an ASSERT
 * ends the test early.
 */
#include "shell/single_instance_linux.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tinbrawl {
namespace {

using std::chrono::milliseconds;

// The process id keeps two runs at the same time off one file. The test calls this before it forks
// and the children use the stored string, since a child asking again would get a path with its own
// id.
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
  // The child reports through its exit code and leaves by _exit, so it neither runs the parent's
  // exit handlers nor flushes stdio buffers copied by the fork. The parent keeps the lock all the
  // while, because it waits in waitpid.
  if (child == 0) {
    const LockAttempt second = try_single_instance(path, 3, milliseconds(5));
    ::_exit(second.outcome == LockOutcome::OtherCopyRunning ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal fails here too, as WIFEXITED is then false.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second copy got the lock";

  // A copy that is closing lets go, and the next one starts.
  first.lock->release();
  // The first child is already gone, so this try depends on release() alone, while `first` itself
  // is still alive.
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
  EXPECT_FALSE(attempt.lock);
}

// A fresh folder with the given mode, removed with everything in it.
class Folder {
 public:
  // mkdtemp fills in the X's in the buffer itself and makes the folder with mode 0700. The
  // separate chmod gives 0777 its write bits for others; unlike the mode passed to mkdir, it isn't
  // cut down by the umask.
  explicit Folder(mode_t mode) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tinbrawl-lock-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
      path_ = pattern;
    ::chmod(path_.c_str(), mode);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor. A symbolic
  // link inside is deleted itself and not followed.
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Sets or clears an environment variable for the life of the object.
class Setting {
 public:
  Setting(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied before setenv or unsetenv runs, because the pointer from getenv may
    // not hold afterwards. No value clears the variable, while an empty string sets it to empty;
    // the cases below use both.
    if (const char* old = std::getenv(name))
      old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~Setting() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the test passes string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SingleInstance, TheLockLivesInAFolderOnlyThePlayerCanWrite) {
  const Folder runtime(0700);
  const Folder open_runtime(0777);
  const Folder home(0700);
  const Folder cache(0700);
  const Folder shared_cache(0777);
  const std::string link = home / "runtime-link";
  ASSERT_EQ(::symlink(runtime.path().c_str(), link.c_str()), 0);
  // An empty `lock` means that no path is offered. An unusable runtime folder passes the choice on
  // to the cache folder, but an unusable XDG_CACHE_HOME ends it: the shared_cache case expects no
  // path although HOME is set.
  const struct {
    const char* why;
    std::optional<std::string> runtime;
    std::optional<std::string> cache;
    std::optional<std::string> home;
    std::string lock;
  } cases[] = {
      {"the runtime folder", runtime.path(), cache.path(), home.path(), runtime / "tinbrawl.lock"},
      {"no runtime folder: the cache folder", std::nullopt, cache.path(), home.path(),
       cache / "tinbrawl.lock"},
      {"an empty one", "", cache.path(), home.path(), cache / "tinbrawl.lock"},
      {"a relative one", "run", cache.path(), home.path(), cache / "tinbrawl.lock"},
      {"one others may write in", open_runtime.path(), cache.path(), home.path(),
       cache / "tinbrawl.lock"},
      {"one that does not exist", runtime / "gone", cache.path(), home.path(),
       cache / "tinbrawl.lock"},
      {"a link to one", link, cache.path(), home.path(), cache / "tinbrawl.lock"},
      {"no cache setting: ~/.cache, made for the player", std::nullopt, std::nullopt, home.path(),
       home / ".cache/tinbrawl.lock"},
      {"a cache folder others may write in is not used", std::nullopt, shared_cache.path(),
       home.path(), ""},
      {"nowhere at all", std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const Setting runtime_setting("XDG_RUNTIME_DIR", c.runtime);
    const Setting cache_setting("XDG_CACHE_HOME", c.cache);
    const Setting home_setting("HOME", c.home);
    EXPECT_EQ(single_instance_lock_path(), c.lock) << c.why;
  }
  // `home` held only the link at first, so .cache comes from the lookup itself and its mode is the
  // one the lookup gave it.
  struct stat made {};
  ASSERT_EQ(::stat((home / ".cache").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0700u);
}

TEST(SingleInstance, APlantedLinkOrAFileOfSomeoneElseIsNeverTheLock) {
  const Folder folder(0700);
  const std::string target = folder / "where-the-attacker-wants-it";
  const std::string dangling = folder / "dangling.lock";
  ASSERT_EQ(::symlink(target.c_str(), dangling.c_str()), 0);
  const std::string own = folder / "own.lock";
  const std::string linked = folder / "linked.lock";
  ASSERT_EQ(::symlink(own.c_str(), linked.c_str()), 0);
  const std::string folder_lock = folder / "a-folder.lock";
  ASSERT_EQ(::mkdir(folder_lock.c_str(), 0700), 0);
  // The order counts: the first case creates own.lock, so by the third the link leads to an
  // existing file and is refused for being a link, not for leading nowhere.
  const struct {
    const char* why;
    std::string path;
    LockOutcome outcome;
  } cases[] = {
      {"a new file", own, LockOutcome::Acquired},
      {"a dangling link", dangling, LockOutcome::Unavailable},
      {"a link to the player's own lock", linked, LockOutcome::Unavailable},
      {"a folder", folder_lock, LockOutcome::Unavailable},
      {"no path", "", LockOutcome::Unavailable},
  };
  for (const auto& c : cases) {
    const LockAttempt attempt = try_single_instance(c.path, 1, milliseconds(0));
    EXPECT_EQ(attempt.outcome, c.outcome) << c.why;
    EXPECT_EQ(attempt.lock.has_value(), c.outcome == LockOutcome::Acquired) << c.why;
  }
  EXPECT_FALSE(std::filesystem::exists(target)) << "a file was made where the link pointed";
}

TEST(SingleInstance, ALockFileOfAnotherUserIsRefusedNotWaitedFor) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user";
  const Folder folder(0700);
  const std::string path = folder / "tinbrawl.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
  // flock belongs to the open file description, so this lock conflicts with a second open of the
  // same file even within one process, and no fork is needed.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // held by its owner
  const auto started = std::chrono::steady_clock::now();
  const LockAttempt attempt = try_single_instance(path, 25, milliseconds(200));
  EXPECT_EQ(attempt.outcome, LockOutcome::Unavailable) << "not \"already running\"";
  // 25 tries 200 ms apart would take about 5 seconds, so ending within 2 shows that the refusal
  // came without sitting them out.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  ::close(fd);
}

}  // namespace
}  // namespace tinbrawl
