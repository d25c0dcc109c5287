/*
 * Runs real programs through the POSIX process runner and the Linux update platform and checks
 * what comes back: the output, the exit code, and whether a run started, was stopped or wrote too
 * much. Where a process must be gone afterwards, a shell script writes its process id into a file
 * in a temporary folder, and the test reads that id and polls /proc until the process has ended.
 * Those cases run in a forked child with a deadline and report back as text through a pipe. Two of
 * the platform tests put small scripts in place of the programs to be started.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  // cat ends only when its input does, so a runner that passed on the test's own terminal would
  // wait here.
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

using Clock = std::chrono::steady_clock;

// True once no process has this id (a zombie that nobody waits for counts as gone: it runs
// nothing).
bool gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text))
    return true;
  // The line looks like "42 (sleep) S 1 ...". The name may itself hold spaces and brackets, so the
  // last ')' is the one that ends it; here it is at offset 9 and the state letter at 11.
  const size_t after_name = text.rfind(')');
  return after_name != std::string::npos && after_name + 2 < text.size() &&
         text[after_name + 2] == 'Z';
}

// Asks every 20 ms and once more after the time is up, so the condition is checked at least once,
// even with a time of zero.
bool becomes_true(const std::function<bool()>& condition, std::chrono::seconds within) {
  const auto deadline = Clock::now() + within;
  while (Clock::now() < deadline) {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// The process id a script wrote into the file, once it is there.
std::optional<pid_t> pid_in(const std::filesystem::path& file) {
  std::optional<pid_t> pid;
  (void)becomes_true(
      [&] {
        // Opened anew on each try: the shell creates the file before echo fills it, so an empty
        // file is read as "not yet". After ten seconds without a number the result is empty.
        std::ifstream in(file);
        pid_t value = 0;
        if (in >> value && value > 0)
          pid = value;
        return pid.has_value();
      },
      std::chrono::seconds(10));
  return pid;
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
ProcessOptions under(ProcessControl& control) {
  return {
      .working_folder = {}, .deadline = std::nullopt, .keep_going = nullptr, .control = &control};
}

// Runs the case in a child process and gives what it found wrong ("" when nothing), or says
// that it overran its deadline, so that a runner that never lets go fails instead of hanging.
std::string in_child_with_deadline(const std::function<std::string()>& check,
                                   std::chrono::seconds deadline) {
  std::array<int, 2> ends{};
  // Close-on-exec, so that no program a case runs holds it open.
  if (::pipe2(ends.data(), O_CLOEXEC) != 0)
    return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    // Only the returned text gets back to the test: a failed EXPECT in here would be recorded in
    // the child alone.
    const std::string problem = check();
    (void)!::write(ends[1], problem.data(), problem.size());
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string problem;
  pollfd readable{ends[0], POLLIN, 0};
  const auto until = Clock::now() + deadline;
  while (true) {
    // Worked out anew on each pass, so a child that keeps writing cannot stretch the deadline.
    // poll gives 0 when the time is up and -1 on an error; both count as an overrun.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) <= 0) {
      ::kill(child, SIGKILL);
      problem = "overran its deadline";
      break;
    }
    std::array<char, 256> buffer{};
    const ssize_t got = ::read(ends[0], buffer.data(), buffer.size());
    // read gives 0 once every writing end is closed. That is why the parent closed its own above;
    // otherwise the child's end would go unnoticed until the deadline.
    if (got <= 0)
      break;
    problem.append(buffer.data(), static_cast<size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that crashed leaves the text empty, which would look like success, so its exit status
  // is checked too.
  if (problem.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    problem = "the case ended with status " + std::to_string(status);
  return problem;
}

// What the game's runner must end: a stopped program with everything it started (stopped by its
// control or its deadline), a program's leftovers once it has ended, and everything it runs when
// the game itself is killed.
TEST(PosixProcessRunner, NothingItRunsOutlivesAStopOrTheGame) {
  const struct {
    const char* what;
    std::function<std::string(const std::filesystem::path& folder)> check;
  } cases[] = {
      {"stopped from another thread, with a child of its own",
       [](const std::filesystem::path& folder) -> std::string {
         PosixProcessRunner runner;
         ProcessControl control;
         const std::string script = "sleep 300 & echo $! > '" + (folder / "child").string() +
                                    "'; printf started; sleep 300";
         // "started" is 7 bytes and is printed after the child's id is written, so the stop comes
         // once the file is filled. If the bytes never arrive, the stop comes after ten seconds
         // anyway.
         std::thread stopper([&] {
           (void)becomes_true([&] { return control.received() >= 7; }, std::chrono::seconds(10));
           control.stop();
         });
         const auto start = Clock::now();
         const ProcessRun run = runner.run_with("/bin/sh", {"-c", script}, 1000, under(control));
         stopper.join();
         const std::optional<pid_t> child = pid_in(folder / "child");
         if (run.succeeded() || run.output != "started")
           return "the stopped run answered " + run.output;
         if (Clock::now() - start > std::chrono::seconds(10))
           return "the stop took too long";
         if (!child || !becomes_true([&] { return gone(*child); }, std::chrono::seconds(5)))
           return "its child still runs";
         return "";
       }},
      {"run by a worker in its folder within a deadline, stopped when the game closes",
       [](const std::filesystem::path& folder) -> std::string {
         PosixProcessRunner system;
         ProcessControl control;
         // The control goes to the wrapper and is not set in the options, so this case checks that
         // the wrapper applies it while the folder from the options still counts.
         ControlledRunner runner(system, control);
         ProcessOptions options = in_folder(folder);
         // Far above the ten seconds checked below, so that a stop by the deadline cannot pass for
         // one by the control.
         options.deadline = std::chrono::seconds(60);
         std::thread stopper([&] {
           (void)becomes_true([&] { return control.received() > 0; }, std::chrono::seconds(10));
           control.stop();
         });
         const auto start = Clock::now();
         const ProcessRun run = runner.run_with(
             "/bin/sh", {"-c", "sleep 300 & echo $! > child; pwd; sleep 300"}, 1000, options);
         stopper.join();
         const std::optional<pid_t> child = pid_in(folder / "child");
         if (run.succeeded() || !run.stopped || run.output != folder.string() + "\n")
           return "the stopped run answered " + run.output;
         if (Clock::now() - start > std::chrono::seconds(10))
           return "only its deadline stopped it";
         if (!child || !becomes_true([&] { return gone(*child); }, std::chrono::seconds(5)))
           return "its child still runs";
         // The control stays stopped, so a further program through the same wrapper must not start
         // at all.
         if (runner.run("/bin/true", {}, 1000).started)
           return "the worker's next program started";
         return "";
       }},
      {"at its deadline, with a child of its own",
       [](const std::filesystem::path& folder) -> std::string {
         PosixProcessRunner runner;
         // exec puts sleep in the shell's place with its output closed, while the background sleep
         // still holds the pipe. The deadline has to end both.
         const std::string script =
             "sleep 300 & echo $! > '" + (folder / "child").string() + "'; exec sleep 300 >&-";
         const ProcessRun run =
             runner.run_with("/bin/sh", {"-c", script}, 1000, within(std::chrono::seconds(1)));
         const std::optional<pid_t> child = pid_in(folder / "child");
         if (run.succeeded() || !run.stopped)
           return "the run was not stopped";
         if (!child || !becomes_true([&] { return gone(*child); }, std::chrono::seconds(5)))
           return "its child still runs";
         return "";
       }},
      {"stopped before it starts",
       [](const std::filesystem::path& folder) -> std::string {
         PosixProcessRunner runner;
         ProcessControl control;
         control.stop();
         const ProcessRun run = runner.run_with(
             "/bin/sh", {"-c", "touch '" + (folder / "ran").string() + "'"}, 1000, under(control));
         if (run.started || std::filesystem::exists(folder / "ran"))
           return "it ran";
         return "";
       }},
      {"a program that leaves a child running when it ends",
       [](const std::filesystem::path& folder) -> std::string {
         PosixProcessRunner runner;
         // The shell ends at once, but its background sleep inherits the output pipe and keeps it
         // open. A runner that waited only for the end of the output would sit here for 300
         // seconds.
         const ProcessRun run = runner.run(
             "/bin/sh", {"-c", "sleep 300 & echo $! > '" + (folder / "child").string() + "'"},
             1000);
         const std::optional<pid_t> child = pid_in(folder / "child");
         if (!run.succeeded())
           return "the program itself failed";
         if (!child || !becomes_true([&] { return gone(*child); }, std::chrono::seconds(5)))
           return "its child still runs";
         return "";
       }},
      {"the game killed while the program runs",
       [](const std::filesystem::path& folder) -> std::string {
         // The "game" is a process of its own whose worker thread runs the program.
         const pid_t game = ::fork();
         if (game == 0) {
           std::thread worker([&] {
             PosixProcessRunner runner;
             (void)runner.run(
                 "/bin/sh",
                 {"-c", "echo $$ > '" + (folder / "program").string() + "'; exec sleep 300"}, 1000);
           });
           worker.join();
           ::_exit(0);
         }
         // The script writes its own id and then becomes sleep through exec, which keeps the id,
         // so this is the id of the program that the runner started.
         const std::optional<pid_t> program = pid_in(folder / "program");
         ::kill(game, SIGKILL);
         int status = 0;
         ::waitpid(game, &status, 0);
         if (!program)
           return "the program never started";
         if (!becomes_true([&] { return gone(*program); }, std::chrono::seconds(5)))
           return "the program outlived the game";
         return "";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    // The waits inside a case add up to at most 25 seconds (10 for the stop, 10 for the id, 5 for
    // the child), so a case can report its own problem before the thirty are over.
    EXPECT_EQ(
        in_child_with_deadline([&] { return c.check(folder.path()); }, std::chrono::seconds(30)),
        "");
  }
}

TEST(PosixProcessRunner, TheControlCountsTheOutputAsItComes) {
  PosixProcessRunner runner;
  ProcessControl control;
  const ProcessRun run = runner.run_with("/bin/sh", {"-c", "printf 12345"}, 1000, under(control));
  EXPECT_TRUE(run.succeeded());
  EXPECT_EQ(control.received(), 5u);
  // A later, shorter run (tar after the download) does not take it back.
  EXPECT_TRUE(runner.run_with("/bin/true", {}, 1000, under(control)).succeeded());
  EXPECT_EQ(control.received(), 5u);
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
  // A folder that cannot be entered must fail the run; falling back to the test's own folder would
  // let pwd succeed.
  EXPECT_FALSE(runner.run_with("/bin/pwd", {}, 1000, in_folder(folder / "missing")).succeeded());

  // The runs differ in what a runner could wait on by mistake: no output at all, an output that is
  // closed early, and output so steady that a time limit counted from the last byte would never be
  // reached. The watched one has no deadline and is told to stop whenever it asks.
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
  // The test asks about itself, so this is the file name of the test program and has to follow any
  // renaming of it.
  EXPECT_EQ(own->filename(), "update_linux_test");
  EXPECT_TRUE(std::filesystem::exists(*own));
  // The first is a file without execute permission; the second has that permission but is a
  // folder, so both conditions are needed.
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
  // A copy's destructor would put the old PATH back while the first object is still in use.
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
  // The space, the semicolon and $(id) would split the name or run a command if the path went
  // through a shell.
  const std::filesystem::path manual = folder / "the manual; $(id).html";
  EXPECT_TRUE(platform.open_in_browser(manual));
  EXPECT_EQ(read_bytes(folder / "opened"), manual.string());
  write_bytes(folder / "answer", "3");  // xdg-open found no browser
  EXPECT_FALSE(platform.open_in_browser(manual));
}

TEST(LinuxUpdatePlatform, StartsTheNewProgramWithoutArguments) {
  TempFolder folder;
  // $# is the number of arguments. The count goes to another name first and is then renamed, since
  // the wait below looks only for the file and could otherwise read it half written.
  write_script(folder / "tinbrawl",
               "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/started.new\"\n"
               "mv \"$(dirname \"$0\")/started.new\" \"$(dirname \"$0\")/started\"\n");
  LinuxUpdatePlatform platform;
  platform.start_program(folder / "tinbrawl");
  // The program runs on its own; wait for what it leaves behind.
  for (int i = 0; i < 500 && !std::filesystem::exists(folder / "started"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The wait above gives up after 500 times 20 ms, ten seconds in all; without the file this
  // comparison fails.
  EXPECT_EQ(read_bytes(folder / "started"), "0\n");
  platform.start_program(folder / "no such program");  // ignored
}

}  // namespace
}  // namespace tinbrawl
