#include <gtest/gtest.h>

#include <filesystem>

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

TEST(LinuxUpdatePlatform, FindsCurlAndItsOwnProgram) {
  LinuxUpdatePlatform platform;
  const std::optional<std::string> curl = platform.find_program("curl");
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

}  // namespace
}  // namespace tinbrawl
