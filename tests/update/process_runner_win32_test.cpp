/*
 * Checks, with real processes, that programs can be run and stopped on Windows and that a game
 * update can be installed and started there. Nearly every process launched is a probe executable
 * whose first argument picks its behaviour; copies of it also play tar and the new game. The
 * runner tests come first and cover quoting, output, limits, folders and the end of child
 * processes, which the probe reports by writing a process id into a file. Then come the program
 * lookups, the restart through the app, and whole installs inside temporary folders. One test
 * changes SystemRoot for the whole test process and puts it back, so it must not run alongside
 * code that reads that variable.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "front/front_fixture.h"
#include "saves/temp_folder.h"
#include "text/utf8_path.h"
#include "update/install.h"
#include "update/platform_win32.h"
#include "update/process_runner_win32.h"
#include "update/update_services.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, so that a test can name a file several levels down in a
// temporary folder that is still empty.
void write_bytes_at(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  write_bytes(path, bytes);
}

// Found beside the test's own executable instead of through the current folder, so the tests can
// be started from anywhere as long as both programs lie together.
fs::path probe() {
  const std::optional<std::wstring> own = own_module_path();
  return fs::path(*own).parent_path() / "process_probe_win32.exe";
}

// wchar_t has 16 bits on Windows, so each code unit is copied one to one and a pair of surrogates
// stays a pair.
std::wstring wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

// The folder names an update meets: plain, and one beyond ASCII with a pair of surrogates.
const fs::path GAME_FOLDERS[] = {fs::path(u8"Tinbrawl game"),
                                 fs::path(u8"Zo\u00EB \u65E5\u672C \U0001F3AE")};

// A round trip: quoted_argument builds the line, and the system's own parser takes it apart again.
// The test therefore fixes what a program receives, not which of several valid quotings is chosen.
TEST(QuotedArgument, TheCommandLineParserGivesEveryArgumentBack) {
  // The hard cases are backslashes next to a quote, because the parser takes them literally
  // elsewhere. In a quoted argument such as "ends with\" the last backslash has to be doubled, or
  // it would turn the closing quote into a plain character and swallow the next argument. The
  // empty string needs a pair of quotes to be seen at all.
  const std::vector<std::u16string> arguments = {u"",
                                                 u"plain",
                                                 u"two words",
                                                 u"\"quoted\"",
                                                 u"back\\slash",
                                                 u"ends with\\",
                                                 u"ends with two\\\\",
                                                 u"\\\"",
                                                 u"a\\\\\"b",
                                                 u"tab\there",
                                                 u"C:\\Program Files\\x\\",
                                                 u"caf\u00E9 \U0001F3AE"};
  // The parser reads the first token by separate rules for a program name, so a placeholder takes
  // that position and the arguments under test start at index 1.
  std::u16string line = u"program.exe";
  for (const std::u16string& argument : arguments) line += u" " + quoted_argument(argument);
  int count = 0;
  wchar_t** parsed = ::CommandLineToArgvW(reinterpret_cast<const wchar_t*>(line.c_str()), &count);
  ASSERT_NE(parsed, nullptr);
  // Stops the test on a wrong count, since the loop below indexes parsed[i + 1]. The 12 arguments
  // and the program name give 13.
  ASSERT_EQ(count, static_cast<int>(arguments.size()) + 1);
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring got = parsed[i + 1];
    EXPECT_EQ(std::u16string(got.begin(), got.end()), arguments[i]) << i;
  }
  ::LocalFree(parsed);
}

// An exit code other than 0 still counts as started, and the output is kept; only succeeded()
// turns false. Exact equality with "out" is what shows that nothing from standard error was mixed
// in.
TEST(Win32ProcessRunner, CollectsStandardOutputAndTheExitCodeButNotStandardError) {
  Win32ProcessRunner runner;
  const ProcessRun failed = runner.run(probe(), {"exit", "3"}, 1'000'000);
  EXPECT_TRUE(failed.started);
  EXPECT_EQ(failed.exit_code, 3);
  EXPECT_EQ(failed.output, "out");
  EXPECT_FALSE(failed.succeeded());
  const ProcessRun ok = runner.run(probe(), {"exit", "0"}, 1'000'000);
  EXPECT_TRUE(ok.succeeded());
}

TEST(Win32ProcessRunner, ArgumentsArriveAsTheyAreWithoutAShell) {
  Win32ProcessRunner runner;
  // Each of these would change on its way through cmd.exe or careless quoting: a variable would be
  // expanded, && and | would split the command, and a backslash before the closing quote would
  // merge two arguments. The last one is UTF-8, so it also has to survive the conversion to UTF-16
  // and back.
  const std::vector<std::string> arguments = {
      "%PATH%", "a b", "&& del x", "\"quoted\"", "C:\\dir with space\\", "|more", "caf\xC3\xA9"};
  std::vector<std::string> with_mode = {"echo"};
  with_mode.insert(with_mode.end(), arguments.begin(), arguments.end());
  const ProcessRun run = runner.run(probe(), with_mode, 1'000'000);
  ASSERT_TRUE(run.succeeded());
  std::string expected;
  // The probe's echo mode ends each argument with a line break, so an argument that was split or
  // merged shows up as a different number of lines.
  for (const std::string& argument : arguments) expected += argument + "\n";
  EXPECT_EQ(run.output, expected);
}

// A program waiting for input would otherwise hang its caller, and one with a console would flash
// a window over the game.
TEST(Win32ProcessRunner, StandardInputIsEmptyAndThereIsNoConsole) {
  Win32ProcessRunner runner;
  EXPECT_EQ(runner.run(probe(), {"stdin"}, 100).output, "0");
  EXPECT_EQ(runner.run(probe(), {"console"}, 100).output, "no console");
}

// cmd.exe is present on Windows and a search would find it, so started being false for the bare
// name shows that no search took place.
TEST(Win32ProcessRunner, AMissingProgramDoesNotStartAndNothingIsSearched) {
  Win32ProcessRunner runner;
  EXPECT_FALSE(runner.run("C:\\no\\such\\program.exe", {}, 100).started);
  // A bare name is not looked for anywhere.
  EXPECT_FALSE(runner.run("cmd.exe", {"/c", "echo hi"}, 100).started);
}

TEST(Win32ProcessRunner, AProgramThatWritesPastTheLimitIsStoppedAndFails) {
  Win32ProcessRunner runner;
  // The flood goes beyond the limit of 100,000 bytes. A program ended for that reason has no exit
  // code of its own, so the optional stays empty instead of holding the code it was killed with.
  const ProcessRun run = runner.run(probe(), {"flood"}, 100'000);
  EXPECT_TRUE(run.output_too_long);
  EXPECT_FALSE(run.exit_code.has_value());
  EXPECT_FALSE(run.succeeded());
}

// One runner is shared by four threads. Each worker expects its own word back, so output that
// crossed over between two runs would be noticed, as would a run whose pipe was held open by
// another's process.
TEST(Win32ProcessRunner, SeveralWorkersRunProgramsAtOnce) {
  Win32ProcessRunner runner;
  std::atomic<int> right{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([&, i] {
      const std::string word = "worker" + std::to_string(i);
      // The workers only count their matches in an atomic; the expectation is checked on the
      // test's own thread after all of them are joined.
      if (runner.run(probe(), {"echo", word}, 1000).output == word + "\n")
        ++right;
    });
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(right, 4);
}

// The process id a probe wrote into the file, once it is there.
std::optional<DWORD> pid_in(const fs::path& file) {
  // Waits about 10 seconds at most (500 rounds of 20 ms). The file may exist before the number is
  // in it; reading then fails and the next round opens it afresh.
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(file);
    DWORD pid = 0;
    if (in >> pid && pid > 0)
      return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// True once the process has ended (or never was), within a few seconds.
bool ends(DWORD pid) {
  // SYNCHRONIZE is the one right that waiting needs. When no process with this id can be opened,
  // it counts as ended.
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!process)
    return true;
  // A process handle becomes signalled when the process ends; a wait that runs out after 5 seconds
  // gives another result and so false.
  const bool ended = ::WaitForSingleObject(process, 5000) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

// This helper and the next two each set a single field and leave the others empty, so that a test
// knows which of them had its effect.
ProcessOptions in_folder(const fs::path& folder) {
  return {.working_folder = folder, .deadline = std::nullopt, .keep_going = nullptr};
}
ProcessOptions within(std::chrono::milliseconds deadline) {
  return {.working_folder = {}, .deadline = deadline, .keep_going = nullptr};
}
// The options hold just a pointer, so the control has to outlive the run.
ProcessOptions under(ProcessControl& control) {
  return {
      .working_folder = {}, .deadline = std::nullopt, .keep_going = nullptr, .control = &control};
}

// What the game's runner must end: a stopped program with what it started (stopped by its
// control or its deadline), a program's leftovers once it has ended, and everything it runs when
// the game itself is killed. Each case runs under a deadline that stops its runs, so that a
// runner that never lets go fails.
TEST(Win32ProcessRunner, NothingItRunsOutlivesAStopOrTheGame) {
  // A check answers with an empty string when it passes and otherwise with what went wrong. It
  // runs on a thread of its own, and the loop below compares the answer on the test's thread.
  const struct {
    const char* what;
    std::function<std::string(const fs::path& folder, ProcessControl& deadline)> check;
  } cases[] = {
      {"stopped from another thread, with a child of its own",
       [](const fs::path& folder, ProcessControl& control) -> std::string {
         Win32ProcessRunner runner;
         // Waits for the 7 bytes of "started" before stopping, so that the output expected below
         // is complete. The wait is bounded at about 10 seconds, after which the stop is sent
         // anyway and the comparison fails instead of hanging.
         std::thread stopper([&] {
           for (int i = 0; i < 500 && control.received() < 7; ++i)
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
           control.stop();
         });
         const ProcessRun run = runner.run_with(
             probe(), {"parent", utf8_path(folder / "child"), "stay"}, 1000, under(control));
         // Must come before any return: destroying a thread that is still joinable ends the whole
         // test process, and the lambda refers to this function's control.
         stopper.join();
         const std::optional<DWORD> child = pid_in(folder / "child");
         if (run.succeeded() || run.output != "started")
           return "the stopped run answered " + run.output;
         if (!child || !ends(*child))
           return "its child still runs";
         return "";
       }},
      {"run by a worker in its folder within a deadline, stopped when the game closes",
       [](const fs::path& folder, ProcessControl& control) -> std::string {
         Win32ProcessRunner system;
         // The options name no control here; the wrapper is what ties each run to it. The deadline
         // set below has to keep working together with that control.
         ControlledRunner runner(system, control);
         ProcessOptions options = in_folder(folder);
         options.deadline = std::chrono::seconds(60);
         std::thread stopper([&] {
           for (int i = 0; i < 500 && control.received() < 7; ++i)
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
           control.stop();
         });
         const auto start = std::chrono::steady_clock::now();
         // The child's file is named relative to the working folder.
         const ProcessRun run =
             runner.run_with(probe(), {"parent", "child", "stay"}, 1000, options);
         stopper.join();
         const std::optional<DWORD> child = pid_in(folder / "child");
         if (run.succeeded() || !run.stopped || run.output != "started")
           return "the stopped run answered " + run.output;
         // Tells the two ways of stopping apart: the stopper acts after about 10 seconds at the
         // latest, whereas the run's own deadline is 60 seconds away.
         if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
           return "only a deadline stopped it";
         if (!child || !ends(*child))
           return "its child still runs";
         // A stop is lasting: the same control also refuses runs that come after it, so a worker
         // with several programs to run cannot go on to the next.
         if (runner.run(probe(), {"exit", "0"}, 1000).started)
           return "the worker's next program started";
         return "";
       }},
      {"at its deadline, with a child of its own",
       [](const fs::path& folder, ProcessControl&) -> std::string {
         Win32ProcessRunner runner;
         const auto start = std::chrono::steady_clock::now();
         // Long enough for Wine to start the probe and its child.
         const ProcessRun run =
             runner.run_with(probe(), {"parent", utf8_path(folder / "child"), "stay"}, 1000,
                             within(std::chrono::seconds(3)));
         const std::optional<DWORD> child = pid_in(folder / "child");
         if (run.succeeded() || !run.stopped)
           return "the run was not stopped";
         // The deadline is 3 seconds; the rest is slack for a slow machine.
         if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
           return "the deadline did not stop it";
         if (!child || !ends(*child))
           return "its child still runs";
         return "";
       }},
      {"stopped before it starts",
       [](const fs::path& folder, ProcessControl& control) -> std::string {
         Win32ProcessRunner runner;
         control.stop();
         const ProcessRun run = runner.run_with(probe(), {"parent", utf8_path(folder / "child")},
                                                1000, under(control));
         // The missing file matters as much as the flag: it shows that the program was not started
         // briefly and then killed.
         if (run.started || fs::exists(folder / "child"))
           return "it ran";
         return "";
       }},
      {"a program that leaves a child running when it ends",
       [](const fs::path& folder, ProcessControl& control) -> std::string {
         Win32ProcessRunner runner;
         // Without "stay" the parent ends by itself and leaves its child behind. Ending that child
         // must not spoil the result, so the run has to succeed on the parent's own exit code.
         const ProcessRun run = runner.run_with(probe(), {"parent", utf8_path(folder / "child")},
                                                1000, under(control));
         const std::optional<DWORD> child = pid_in(folder / "child");
         if (!run.succeeded())
           return "the program itself failed";
         if (!child || !ends(*child))
           return "its child still runs";
         return "";
       }},
      {"the game killed while the program runs",
       [](const fs::path& folder, ProcessControl&) -> std::string {
         // The "game" is a probe that runs a program through the runner; it is started outside
         // any job of the test's.
         std::wstring line =
             L"\"" + probe().wstring() + L"\" game \"" + (folder / "child").wstring() + L"\"";
         STARTUPINFOW startup{};
         startup.cb = sizeof startup;
         PROCESS_INFORMATION game{};
         // CreateProcessW may write into the command line it is given, so it gets the string's own
         // mutable buffer and not a constant.
         if (!::CreateProcessW(probe().c_str(), line.data(), nullptr, nullptr, FALSE,
                               CREATE_NO_WINDOW, nullptr, nullptr, &startup, &game))
           return "the game did not start";
         // The kill has to wait for the child's id, or the game might die before it had started
         // anything and the case would prove nothing.
         const std::optional<DWORD> child = pid_in(folder / "child");
         ::TerminateProcess(game.hProcess, 9);
         ::WaitForSingleObject(game.hProcess, 5000);
         ::CloseHandle(game.hThread);
         ::CloseHandle(game.hProcess);
         if (!child)
           return "the program never started its child";
         // TerminateProcess lets the game run no further code, so no destructor or handler can do
         // this work; the system itself has to end the child.
         if (!ends(*child))
           return "the program's child outlived the game";
         return "";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    // Made anew for each case, because a control that was stopped once stays stopped and would
    // keep the next case from starting its program.
    ProcessControl control;
    // The check gets its own thread so that this one can watch the clock. After 30 seconds the
    // control is stopped, which lets a run tied to it return, and get() then waits for the answer.
    auto outcome = std::async(std::launch::async, [&] { return c.check(folder.path(), control); });
    if (outcome.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
      control.stop();
    EXPECT_EQ(outcome.get(), "");
  }
}

TEST(Win32UpdatePlatform, SearchesOnlyAbsoluteFoldersOfThePath) {
  TempFolder first;
  TempFolder second;
  write_bytes(second / "curl.exe", "");
  fs::create_directories(first / "curl.exe");  // a folder of that name is no program
  const std::wstring a = first.path().wstring();
  const std::wstring b = second.path().wstring();
  // Five entries go before or between the expected result: ".", "relative" and an empty one are
  // not absolute, the first folder holds just a directory called curl.exe, and the second folder
  // stands in quotes that must be taken off before it can be used.
  const std::u16string search = u".;relative;;" + std::u16string(a.begin(), a.end()) + u";\"" +
                                std::u16string(b.begin(), b.end()) + u"\"";
  const std::optional<fs::path> found = search_program(u"curl.exe", search);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, second / "curl.exe");
  EXPECT_FALSE(search_program(u"tar.exe", search));
  // An empty name joined to a folder would give the folder itself, which exists; it must still
  // find nothing.
  EXPECT_FALSE(search_program(u"", search));
}

TEST(Win32UpdatePlatform, TarFromSystemRootAndItsOwnProgram) {
  Win32UpdatePlatform platform;
  // Kept so that the variable can be put back after the changes below, as they apply to the whole
  // test process.
  const std::optional<std::u16string> root = environment_variable(L"SystemRoot");
  ASSERT_TRUE(root);
  EXPECT_EQ(platform.tar_program(), fs::path(wide(*root + u"\\System32\\tar.exe")));
  ::SetEnvironmentVariableW(L"SystemRoot", nullptr);
  // With the variable gone, a fixed default folder is used. The same platform object gives the new
  // answer, so the variable is read on each call and not once at construction.
  EXPECT_EQ(platform.tar_program(), fs::path(L"C:\\Windows\\System32\\tar.exe"));
  ::SetEnvironmentVariableW(L"SystemRoot", L"D:\\Zo\u00EB\\");
  // The value ends in a backslash, and the result must not double it. Comparing native() checks
  // the exact characters, whereas comparing paths would treat two separators like one.
  EXPECT_EQ(platform.tar_program().native(), L"D:\\Zo\u00EB\\System32\\tar.exe");
  ::SetEnvironmentVariableW(L"SystemRoot", wide(*root).c_str());
  EXPECT_EQ(platform.new_program_rule(), NewProgramRule::ExeExtension);
  const std::optional<fs::path> own = platform.own_program_path();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->filename(), "update_win32_test.exe");
  EXPECT_FALSE(environment_variable(L"TINBRAWL_NO_SUCH_VARIABLE"));
}

// tar runs in the staging folder, whatever its name; a check that outlives its deadline is ended.
TEST(Win32ProcessRunner, RunsInItsFolderAndStopsAtItsDeadlineOrWatch) {
  Win32ProcessRunner runner;
  TempFolder base;
  for (const fs::path& name : GAME_FOLDERS) {
    SCOPED_TRACE(utf8_path(name));
    fs::create_directories(base.path() / name);
    // The probe prints its current folder as UTF-8, so the answer is converted back to a path
    // before it is compared.
    const ProcessRun here =
        runner.run_with(probe(), {"cwd"}, 100'000, in_folder(base.path() / name));
    EXPECT_TRUE(here.succeeded());
    EXPECT_EQ(path_from_utf8(here.output), base.path() / name);
  }
  const ProcessOptions deadline = within(std::chrono::milliseconds(300));
  // The watch says no the first time it is asked, so the run has to end without any deadline.
  const ProcessOptions watch{
      .working_folder = {}, .deadline = std::nullopt, .keep_going = [] { return false; }};
  for (const ProcessOptions* options : {&deadline, &watch}) {
    const auto start = std::chrono::steady_clock::now();
    const ProcessRun run = runner.run_with(probe(), {"sleep"}, 1000, *options);
    // A stopped run reports both flags: it did start, and it was ended from outside.
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.stopped);
    EXPECT_FALSE(run.succeeded());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  }
  // The counterpart: a program that finishes well within its deadline keeps its output and is not
  // reported as stopped.
  const ProcessRun quick =
      runner.run_with(probe(), {"echo", "done"}, 1000, within(std::chrono::seconds(30)));
  EXPECT_TRUE(quick.succeeded());
  EXPECT_EQ(quick.output, "done\n");
}

// The whole way from the finished install to the new process: the App keeps the program's path
// until the window is gone, and the platform starts exactly that file.
class Win32Restart : public testing_support::FrontTest {};

TEST_F(Win32Restart, TheNewProgramStartsFromItsOwnFolderWhateverItsName) {
  TempFolder base;
  const auto platform = std::make_shared<Win32UpdatePlatform>();
  UpdateServices updates(platform, UpdateServicesSetup{"https://tinbrawl.example", false, {}});
  for (const fs::path& name : GAME_FOLDERS) {
    SCOPED_TRACE(utf8_path(name));
    const fs::path program = base.path() / name / "Tinbrawl.exe";
    fs::path started = program;
    // += appends to the file name itself and gives "Tinbrawl.exe.started"; / would have made a
    // path inside the program.
    started += ".started";
    fs::create_directories(program.parent_path());
    fs::copy_file(probe(), program);
    start_quietly();
    app->worker_message(InstallFinished{install_outcome::Restart{program}}, now);
    app->services(now);
    // The new program is started here, from the path the app has kept since the message, and not
    // by the message itself.
    updates.restart_if_pending(app->pending_restart);
    // The game does not wait for the new process; the test waits for its sign of life, which the
    // probe leaves only when it was started without arguments.
    for (int i = 0; i < 1500 && !fs::exists(started); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(started));
    // Gone once the probe has ended and let go of its file.
    std::error_code error;
    // Windows does not delete the file of a running program, so a successful removal means the
    // process is over. The error_code overload turns each earlier failure into another round
    // instead of an exception.
    for (int i = 0; i < 1500 && !fs::remove(program, error); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A program that is not there is quietly ignored.
  platform->start_program(base / "no such program.exe");
}

}  // namespace
}  // namespace tinbrawl

namespace tinbrawl {
namespace {

// The whole install on Windows' terms: the one .exe of the package is the program whatever its
// name, "tar" runs through CreateProcessW in the staging folder (whose path holds spaces and
// letters beyond ASCII), the new program passes its check, and the companion files are copied
// over the old ones.
void install_in_a_game_folder_named(const fs::path& name) {
  TempFolder base;
  const fs::path game = base.path() / name;
  const fs::path program = game / "Tinbrawl.exe";
  write_bytes_at(program, "old program");
  write_bytes_at(game / "README.txt", "old readme");
  // A file the package does not mention; it has to come through the install unchanged.
  write_bytes_at(game / "My saves" / "Slot 1.txt", "a save");

  Win32UpdatePlatform platform;
  UpdateEnvironment environment;
  // The environment holds plain pointers into the platform, which is why the platform is declared
  // first and lives until the end of the function.
  environment.runner = &platform.process_runner();
  environment.files = &platform.file_system();
  environment.tar = probe();
  environment.program_path = program;
  environment.new_program = platform.new_program_rule();
  // The probe in the role of tar takes this text as the archive: one file per line, the path and
  // its contents parted by a tab, with <probe> standing for the probe's own bytes. The .EXE in
  // capitals and the version in its name differ from Tinbrawl.exe on purpose, yet the installed
  // file keeps the old name.
  const std::string package =
      "Tinbrawl 0.4\\Tinbrawl 0.4.EXE\t<probe>\n"
      "Tinbrawl 0.4\\README.txt\tnew readme\n"
      "Tinbrawl 0.4\\manual.html\tnew manual\n";
  const InstallResult result = install_package(package, environment);
  const auto* restart = std::get_if<install_outcome::Restart>(&result);
  // The message is evaluated only when the assertion fails, so std::get is not reached while the
  // result holds a Restart.
  ASSERT_TRUE(restart) << std::get<install_outcome::Failure>(result).text;
  EXPECT_EQ(restart->program_path.native(), program.native());
  EXPECT_EQ(read_bytes(program), read_bytes(probe()));
  // The replaced program is kept under a second name beside the new one.
  EXPECT_EQ(read_bytes(game / "Tinbrawl.exe.old"), "old program");
  EXPECT_EQ(read_bytes(game / "README.txt"), "new readme");
  EXPECT_EQ(read_bytes(game / "manual.html"), "new manual");
  EXPECT_EQ(read_bytes(game / "My saves" / "Slot 1.txt"), "a save");
  // Its start confirms it.
  (void)clean_up_earlier_update(
      program, platform.file_system(), [](auto) {}, [](auto) {});
  // The marker file must be gone after the confirmation, and the new readme below must still be
  // there: cleaning up completes the update and does not roll it back.
  EXPECT_FALSE(fs::exists(game / "update in progress"));
  EXPECT_EQ(read_bytes(game / "README.txt"), "new readme");
}

TEST(Win32Install, SwapsTheExeAndCopiesTheCompanionFilesOverTheOldOnes) {
  for (const fs::path& name : GAME_FOLDERS) {
    SCOPED_TRACE(utf8_path(name));
    install_in_a_game_folder_named(name);
  }
}

// Windows' own loader is the judge: junk, or a program whose library is not there, never
// replaces the running one.
TEST(Win32Install, AProgramThatCannotStartHereIsRefusedBeforeTheSwap) {
  // The first entry becomes the file's literal contents, which are no executable at all; the
  // second is a real one that the loader rejects for its missing library. Both must end in the
  // same message.
  for (const char* exe : {"not a program", "<needs_missing_library_win32.exe>"}) {
    SCOPED_TRACE(exe);
    TempFolder base;
    const fs::path game = base.path() / GAME_FOLDERS[1];
    const fs::path program = game / "Tinbrawl.exe";
    write_bytes_at(program, "old program");
    write_bytes_at(game / "README.txt", "old readme");
    Win32UpdatePlatform platform;
    UpdateEnvironment environment;
    environment.runner = &platform.process_runner();
    environment.files = &platform.file_system();
    environment.tar = probe();
    environment.program_path = program;
    environment.new_program = platform.new_program_rule();
    const std::string package = std::string("Tinbrawl 0.4\\Tinbrawl.exe\t") + exe +
                                "\nTinbrawl 0.4\\README.txt\tnew readme\n";
    const InstallResult result = install_package(package, environment);
    const auto* failure = std::get_if<install_outcome::Failure>(&result);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, update_texts::NOT_STARTING);
    // The refusal has to come before anything is moved: the old files keep their contents, and no
    // .new copy, .old program or marker is left that a later start could take for an unfinished
    // update.
    EXPECT_EQ(read_bytes(program), "old program");
    EXPECT_EQ(read_bytes(game / "README.txt"), "old readme");
    EXPECT_FALSE(fs::exists(game / "README.txt.new"));
    EXPECT_FALSE(fs::exists(game / "Tinbrawl.exe.old"));
    EXPECT_FALSE(fs::exists(game / "update in progress"));
  }
}

TEST(Win32FileSystem, ACopyReplacesTheFileItLandsOn) {
  TempFolder folder;
  write_bytes(folder / "new", "new");
  write_bytes(folder / "old", "old");
  Win32FileSystem files;
  EXPECT_TRUE(files.copy_over(folder / "new", folder / "old"));
  EXPECT_EQ(read_bytes(folder / "old"), "new");
  // A missing source is reported as false and not thrown.
  EXPECT_FALSE(files.copy_over(folder / "missing", folder / "old"));
}

}  // namespace
}  // namespace tinbrawl
