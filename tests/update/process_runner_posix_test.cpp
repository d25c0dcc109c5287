#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "saves/temp_folder.h"

#include "update/platform_linux.h"
#include "update/process_runner_posix.h"

namespace tinbrawl {
namespace {

TEST(PosixProcessRunner, CollectsStandardOutputAndTheExitCodeButNotStandardError) {
  PosixProcessRunner runner;
  const ProcessRun run = runner.run("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"}, 1'000'000);
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.output, "out\n");
  EXPECT_FALSE(run.succeeded());
  EXPECT_TRUE(runner.run("/bin/true", {}, 10).succeeded());
}

TEST(PosixProcessRunner, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
  PosixProcessRunner runner;
  const ProcessRun run =
      runner.run("/bin/echo", {"$HOME", "a b", ";", "`id`", "*", "&& x"}, 1'000'000);
  EXPECT_EQ(run.output, "$HOME a b ; `id` * && x\n");
}

TEST(PosixProcessRunner, AMissingProgramDoesNotStart) {
  PosixProcessRunner runner;
  const ProcessRun run = runner.run("/no/such/program", {}, 100);
  EXPECT_FALSE(run.started);
  EXPECT_FALSE(run.succeeded());
}

TEST(PosixProcessRunner, StandardInputIsEmpty) {
  PosixProcessRunner runner;
  const ProcessRun run = runner.run("/bin/cat", {}, 100);
  EXPECT_TRUE(run.succeeded());
  EXPECT_EQ(run.output, "");
}

TEST(PosixProcessRunner, AProgramThatWritesPastTheLimitIsStoppedAndFails) {
  PosixProcessRunner runner;
  const ProcessRun run = runner.run("/usr/bin/yes", {}, 100'000);
  EXPECT_TRUE(run.output_too_long);
  EXPECT_FALSE(run.exit_code.has_value());  // killed
  EXPECT_FALSE(run.succeeded());
}

ProcessOptions in_folder(const std::filesystem::path& folder) {
  return {.working_folder = folder, .deadline = std::nullopt, .keep_going = nullptr};
}
ProcessOptions within(std::chrono::milliseconds deadline) {
  return {.working_folder = {}, .deadline = deadline, .keep_going = nullptr};
}
ProcessOptions watched(std::function<bool()> keep_going) {
  return {.working_folder = {}, .deadline = std::nullopt, .keep_going = std::move(keep_going)};
}

// A deadline or a watch stops a program that would run on, silent or with its output closed; a
// working folder is where it starts.
TEST(PosixProcessRunner, RunsInItsFolderAndStopsAtItsDeadlineOrWatch) {
  PosixProcessRunner runner;
  TempFolder folder;
  const std::filesystem::path inside = folder.path() / std::filesystem::path(u8"\u0141ukasz");
  std::filesystem::create_directories(inside);
  const ProcessRun here = runner.run_with("/bin/pwd", {}, 1000, in_folder(inside));
  EXPECT_TRUE(here.succeeded());
  EXPECT_EQ(here.output, inside.string() + "\n");
  EXPECT_FALSE(runner.run_with("/bin/pwd", {}, 1000, in_folder(folder / "missing")).succeeded());

  const struct {
    const char* what;
    std::vector<std::string> arguments;
    ProcessOptions options;
  } cases[] = {
      {"silent", {"-c", "exec sleep 60"}, within(std::chrono::milliseconds(300))},
      {"output closed", {"-c", "exec sleep 60 >&-"}, within(std::chrono::milliseconds(300))},
      {"writing",
       {"-c", "while :; do echo x; sleep 0.01; done"},
       within(std::chrono::milliseconds(300))},
      {"watched", {"-c", "exec sleep 60"}, watched([] { return false; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    const ProcessRun run = runner.run_with("/bin/sh", c.arguments, 1'000'000, c.options);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.stopped);
    EXPECT_FALSE(run.exit_code);
    EXPECT_FALSE(run.succeeded());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  }
  // One that ends in time is not stopped.
  const ProcessRun quick =
      runner.run_with("/bin/sh", {"-c", "echo done"}, 1000, within(std::chrono::seconds(30)));
  EXPECT_TRUE(quick.succeeded());
  EXPECT_EQ(quick.output, "done\n");
}

TEST(LinuxUpdatePlatform, FindsCurlAndItsOwnProgram) {
  LinuxUpdatePlatform platform;
  const std::optional<std::filesystem::path> curl = platform.find_program("curl");
  ASSERT_TRUE(curl);
  EXPECT_TRUE(is_executable_file(*curl));
  EXPECT_FALSE(platform.find_program("no-such-program-tinbrawl"));
  EXPECT_TRUE(is_executable_file(platform.tar_program()));
  const auto own = platform.own_program_path();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->filename(), "update_linux_test");
  EXPECT_TRUE(std::filesystem::exists(*own));
  EXPECT_FALSE(is_executable_file("/etc/passwd"));
  EXPECT_FALSE(is_executable_file("/usr/bin"));
}

// Puts a stand-in program first on the search path for as long as it lives.
class SearchPathFirst {
 public:
  explicit SearchPathFirst(const std::filesystem::path& folder) {
    const char* path = std::getenv("PATH");
    old_ = path ? path : "";
    setenv("PATH", (folder.string() + ":" + old_).c_str(), 1);
  }
  ~SearchPathFirst() { setenv("PATH", old_.c_str(), 1); }
  SearchPathFirst(const SearchPathFirst&) = delete;
  SearchPathFirst& operator=(const SearchPathFirst&) = delete;

 private:
  std::string old_;
};

void write_script(const std::filesystem::path& path, std::string_view text) {
  write_bytes(path, text);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(LinuxUpdatePlatform, OpensTheManualThroughXdgOpenWithItsFullPath) {
  TempFolder folder;
  // Records its one argument, and ends with the exit code the file "answer" holds.
  write_script(folder / "xdg-open",
               "#!/bin/sh\nhere=$(dirname \"$0\")\nprintf '%s' \"$1\" > \"$here/opened\"\n"
               "exit $(cat \"$here/answer\")\n");
  write_bytes(folder / "answer", "0");
  const SearchPathFirst search(folder.path());
  LinuxUpdatePlatform platform;
  const std::filesystem::path manual = folder / "the manual; $(id).html";
  EXPECT_TRUE(platform.open_in_browser(manual));
  EXPECT_EQ(read_bytes(folder / "opened"), manual.string());
  write_bytes(folder / "answer", "3");  // xdg-open found no browser
  EXPECT_FALSE(platform.open_in_browser(manual));
}

TEST(LinuxUpdatePlatform, StartsTheNewProgramWithoutArguments) {
  TempFolder folder;
  write_script(folder / "tinbrawl",
               "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/started.new\"\n"
               "mv \"$(dirname \"$0\")/started.new\" \"$(dirname \"$0\")/started\"\n");
  LinuxUpdatePlatform platform;
  platform.start_program(folder / "tinbrawl");
  // The program runs on its own; wait for what it leaves behind.
  for (int i = 0; i < 500 && !std::filesystem::exists(folder / "started"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(read_bytes(folder / "started"), "0\n");
  platform.start_program(folder / "no such program");  // ignored
}

}  // namespace
}  // namespace tinbrawl
