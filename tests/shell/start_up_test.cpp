/*
 * Runs run_program from start to end against a fake window shell and a fake update platform, and
 * checks the order of its steps. Both fakes append to one Log owned by the StartUpTest fixture, so
 * a test compares a single list of strings. A test puts files in a temporary game folder, sets
 * fields of the shell, calls run() and then looks at the exit code, the log and the folder.
 */
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "front/front_fixture.h"
#include "update/update_fixture.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeRunner;
using testing_support::FaultyFileSystem;
using testing_support::write_file_at;

// One log for both fakes, so that the order of the steps shows.
using Log = std::vector<std::string>;

struct FakeUpdatePlatform final : UpdatePlatform {
  FakeUpdatePlatform(Log& into, fs::path own_program)
      : log(into), program(std::move(own_program)) {}
  Log& log;
  // The run learns of the temporary game folder only through this path; the saves and an
  // unfinished update are expected beside it.
  fs::path program;
  FakeRunner runner;
  FaultyFileSystem files;
  ProcessRunner& process_runner() override { return runner; }
  SignatureVerifier* signature_verifier() override { return nullptr; }
  FileSystem& file_system() override { return files; }
  std::optional<fs::path> find_program(std::string_view name) override {
    return "/found/" + std::string(name);
  }
  fs::path tar_program() override { return "/system/tar"; }
  NewProgramRule new_program_rule() const override { return NewProgramRule::SameName; }
  std::optional<fs::path> own_program_path() override { return program; }
  bool open_in_browser(const fs::path&) override { return true; }
  void start_program(const fs::path& path) override { log.push_back("start " + path.string()); }
};

// The window makes the App exactly as the real shells do, with recording sinks.
struct FakeShell final : ShellPlatform {
  explicit FakeShell(Log& into) : log(into) {}
  Log& log;
  // A test sets these before run(), except volume_in_app, which run_window fills in for the test
  // to read.
  bool other_copy = false;
  std::optional<std::string> no_window;
  std::optional<fs::path> restart;
  std::optional<uint32_t> volume_in_app;
  std::function<void(const StartUp&)> before_app;
  testing_support::RecordingSpeech speech;
  testing_support::RecordingSound sound;

  bool claim_single_instance() override {
    log.emplace_back("claim");
    return !other_copy;
  }
  void say_alone(std::string_view text) override { log.push_back("say " + std::string(text)); }
  std::optional<std::string> why_no_window() override {
    log.emplace_back("window?");
    return no_window;
  }
  std::optional<fs::path> run_window(const StartUp& start) override {
    log.emplace_back("window");
    // The hook runs after the settings were read and before the App is made, so a test can change
    // the file in that gap.
    if (before_app)
      before_app(start);
    // The App is local, so it is destroyed before the caller can release the guard or start
    // another program. The sinks are members and outlive it.
    std::optional<App> app;
    make_app(app, start, AppParts{.speech = speech, .sound = sound});
    volume_in_app = app->front.settings().volume;
    return restart;
  }
  void release_single_instance() override { log.emplace_back("release"); }
};

class StartUpTest : public ::testing::Test {
 protected:
  // `log` must be declared before `shell`, which stores a reference to it.
  TempFolder game;
  Log log;
  FakeShell shell{log};

  int run() {
    return run_program(shell, std::make_shared<FakeUpdatePlatform>(log, game.path() / "tinbrawl"),
                       {.website = "https://tinbrawl.example", .update_folder = ""});
  }
};

TEST_F(StartUpTest, ASecondCopySaysSoAndTouchesNothing) {
  write_file_at(game.path() / "update in progress" / "update.zip", "half");
  shell.other_copy = true;
  EXPECT_EQ(run(), 0);
  // Neither "window?" nor "release" appears: a copy without the guard stops at once, and the
  // half-done update stays, as it may be the running copy's work.
  EXPECT_EQ(log, (Log{"claim", "say Tinbrawl is already running."}));
  EXPECT_TRUE(fs::exists(game.path() / "update in progress"));
}

TEST_F(StartUpTest, WithoutADesktopItSaysWhyAfterCleaningUpAndEndsWithOne) {
  write_file_at(game.path() / "update in progress" / "update.zip", "half");
  shell.no_window = "no display";
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(log, (Log{"claim", "window?", "say " + std::string(NO_DESKTOP)}));
  EXPECT_FALSE(fs::exists(game.path() / "update in progress"));
}

TEST_F(StartUpTest, TheAppGetsTheSettingsReadOnceBeforeTheWindow) {
  write_file_at(game.path() / "My saves" / "Settings.txt", "volume=3\n");
  shell.before_app = [this](const StartUp& start) {
    EXPECT_EQ(start.settings.volume, 3u);
    EXPECT_EQ(start.saves_folder(), game.path() / "My saves");
    // Whatever the file says now, the App keeps the one reading.
    write_file_at(game.path() / "My saves" / "Settings.txt", "volume=9\n");
  };
  EXPECT_EQ(run(), 0);
  // The hook wrote 9 before the App was made, so an App that read the file again would report 9
  // here.
  EXPECT_EQ(shell.volume_in_app, 3u);
  EXPECT_EQ(log, (Log{"claim", "window?", "window", "release"}));
}

TEST_F(StartUpTest, TheNewProgramOfAFinishedUpdateStartsOnceTheGuardIsLetGo) {
  const fs::path program = game.path() / "tinbrawl";
  shell.restart = program;
  EXPECT_EQ(run(), 0);
  // "release" must precede "start": a new program that makes its own claim would be turned away
  // while this one still held the guard.
  EXPECT_EQ(log, (Log{"claim", "window?", "window", "release", "start " + program.string()}));
}

}  // namespace
}  // namespace tinbrawl
