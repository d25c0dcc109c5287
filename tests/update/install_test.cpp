/*
 * Drives the game's self-update on a real temporary folder, from fetching a package through
 * unpacking, checking and swapping to the new program's first start and the clean-up after it.
 * InstallTest lays out an old game folder and an UpdateEnvironment whose process runner and file
 * system are fakes, and a test steers the result by changing what these answer before it calls
 * install(). The derived fixtures add a website, a started program, or a record of the clean-up's
 * background tasks and pauses. A call of clean_up_earlier_update stands for the next start of the
 * game: it settles the state an install left in the staging folder, so it has to come after the
 * install.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "sha256/sha256.h"
#include "text/utf8_path.h"
#include "update/install.h"
#include "update_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::FakeRunner;
using testing_support::FaultyFileSystem;
using testing_support::finished;
using testing_support::snapshot;
using testing_support::write_file_at;
namespace fs = std::filesystem;

// The fake tar never parses these 19 bytes, so they need not be an archive. Their length still
// matters: the room wanted on the disk, the unpack limit and the download's expected size and
// digest are all worked out from it.
constexpr std::string_view PACKAGE = "the package's bytes";

// Only a failure of the network or the disk keeps the update on offer for another try.
UpdateOffer offer_after(std::string_view text) {
  // Kinds are told apart by their text alone. A text missing here, such as NOT_UNPACKED or
  // NOT_STARTING, counts as Dropped, so a new failure that keeps the offer must be added to this
  // list or text_of reports a mismatch.
  for (const std::string_view worth_another_try :
       {update_texts::NO_WEBSITE, update_texts::NOT_WHOLE, update_texts::NOT_SAVED,
        update_texts::NOT_REPLACED, update_texts::NOT_IN_PLACE, update_texts::NO_SPACE})
    if (text == worth_another_try)
      return UpdateOffer::Kept;
  return UpdateOffer::Dropped;
}

// The failure's text; every failure is also checked to keep or drop the offer as its kind does.
std::string text_of(const install_outcome::Failure* failure) {
  // std::get_if gives null when the variant holds another alternative. The placeholder then turns
  // up in the failed comparison as readable text, where a dereference would crash the test run.
  if (!failure)
    return "(no failure)";
  // This has to be an EXPECT: a gtest ASSERT returns without a value, which doesn't compile in a
  // function that returns a string.
  EXPECT_EQ(failure->offer, offer_after(failure->text)) << failure->text;
  return failure->text;
}

// InstallFinished keeps its variant in a member, so it needs this overload. For such an argument a
// plain function is preferred over the template below, which would hand the struct itself to
// std::get_if and not compile.
std::string failure_of(const InstallFinished& finished) {
  return text_of(std::get_if<install_outcome::Failure>(&finished.outcome));
}

// Serves the bare variants, here the results of install_package and download_package. It compiles
// for a variant that has Failure among its alternatives exactly once.
template <typename Result>
std::string failure_of(const Result& result) {
  return text_of(std::get_if<install_outcome::Failure>(&result));
}

// The base of all fixtures here. Its fakes read the members below at the moment they are called,
// so a test may change unpacked, tar_exit or check_answer at any time before the install that
// should see them.
class InstallTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, and game and program are built from
  // base, so these three lines must keep their order.
  TempFolder base;
  fs::path game = base / "Game";
  fs::path program = game / "tinbrawl";
  FakeRunner runner;
  FaultyFileSystem files;
  UpdateEnvironment environment;
  // What the fake tar leaves in the unpack folder, by path inside it.
  std::map<std::string, std::string> unpacked = {{"Tinbrawl/tinbrawl", "new program"},
                                                 {"Tinbrawl/README.txt", "new readme"},
                                                 {"Tinbrawl/manual.html", "new manual"},
                                                 {"Tinbrawl/unlisted.txt", "not copied"}};
  // Reported after the fake tar has written its files, so a nonzero code stands for a tar that
  // fails with a complete-looking unpack folder behind it.
  int tar_exit = 0;
  // Stays empty until tar is run. Comparing it with PACKAGE shows both that tar ran and that the
  // file it was given holds the package unchanged.
  std::optional<std::string> package_seen_by_tar;
  // How the new program answers its check mode.
  ProcessRun check_answer = finished(0, std::string(CHECK_MODE_ANSWER) + "\n");
  // The check-mode runs by themselves. They are counted in runner.calls too, so a plain successful
  // install gives two calls there, tar and the check, and one here.
  std::vector<FakeRunner::Call> checks;

  // Lays out the old version: a program, one companion file and a save that no update may touch.
  // manual.html is left out, so the default package brings one companion that replaces a file and
  // one that is new.
  void SetUp() override {
    write_file_at(program, "old program");
    write_file_at(game / "README.txt", "old readme");
    write_file_at(game / "My saves" / "Slot 1.txt", "a save");
    environment.website = "https://tinbrawl.example/game";
    environment.runner = &runner;
    environment.files = &files;
    environment.curl = "/usr/bin/curl";
    environment.tar = "/usr/bin/bsdtar";
    environment.program_path = program;
    environment.new_program = NewProgramRule::SameName;
    // Capturing this, not copies, is what lets later changes of the members take effect. A derived
    // SetUp or a test can also wrap this function and pass on the calls it doesn't handle itself.
    runner.answer = [this](const FakeRunner::Call& call) {
      // The check is recognised by its argument, since the new program is run from inside the
      // unpack folder and its path changes with the package's layout.
      if (call.arguments == std::vector<std::string>{"--check"}) {
        checks.push_back(call);
        return check_answer;
      }
      // A default ProcessRun stands for a program that couldn't be started, as the "tar missing"
      // and "cannot start" cases use it too.
      if (call.program != environment.tar)
        return ProcessRun{};
      // In "-xf update.zip -C unpacked", counted from 0, argument 1 is the package and argument 3
      // the unpack folder. The key "Tinbrawl/tinbrawl" therefore lands at
      // unpacked/Tinbrawl/tinbrawl in the staging folder.
      package_seen_by_tar = read_bytes(call.path_argument(1));
      for (const auto& [name, bytes] : unpacked) write_file_at(call.path_argument(3) / name, bytes);
      return finished(tar_exit);
    };
  }

  // Begins where a package has already been fetched, so tests that use it need no website.
  InstallResult install() { return install_package(PACKAGE, environment); }

  // The snapshot is taken here and not in SetUp, so it includes whatever the test has placed in
  // the folder. Folders are listed as well as files, which means that even an empty staging folder
  // left behind would show. failure_of also checks that the offer is kept or dropped as the text
  // demands.
  void expect_failure_leaves_the_game_folder(std::string_view text) {
    const auto before = snapshot(game);
    EXPECT_EQ(failure_of(install()), text);
    EXPECT_EQ(snapshot(game), before);
  }
};

// Follows one whole update through both process runs and then reads each kind of file: swapped,
// replaced, newly added, not on the list of companions, and the player's own.
TEST_F(InstallTest, SwapsTheProgramKeepsTheOldOneAndCopiesTheCompanionFiles) {
  const InstallResult result = install();
  const auto* restart = std::get_if<install_outcome::Restart>(&result);
  ASSERT_TRUE(restart) << failure_of(result);
  EXPECT_EQ(restart->program_path, program);
  EXPECT_EQ(package_seen_by_tar, std::string(PACKAGE));
  // ASSERT guards the indexing below. The two calls are tar and the new program's check, in that
  // order, because the check runs what tar has unpacked.
  ASSERT_EQ(runner.calls.size(), 2u);
  const fs::path staging = game / "update in progress";
  // tar works in the staging folder on relative names; then the new program proves it starts.
  EXPECT_EQ(runner.calls[0].arguments,
            (std::vector<std::string>{"-xf", "update.zip", "-C", "unpacked"}));
  EXPECT_EQ(runner.calls[0].working_folder, staging);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].program, staging / "unpacked" / "Tinbrawl" / "tinbrawl");
  EXPECT_EQ(checks[0].working_folder, staging / "unpacked" / "Tinbrawl");
  EXPECT_EQ(checks[0].deadline, std::chrono::milliseconds(CHECK_DEADLINE));
  EXPECT_EQ(read_bytes(program), "new program");
  EXPECT_EQ(read_bytes(game / "tinbrawl.old"), "old program");
  EXPECT_EQ(read_bytes(game / "README.txt"), "new readme");
  EXPECT_EQ(read_bytes(game / "manual.html"), "new manual");
  EXPECT_FALSE(fs::exists(game / "unlisted.txt"));
  // README.txt had an older version, so that one is kept under "replaced". manual.html had none,
  // so state.txt only names it: taking the update back means deleting it, not restoring it. The
  // line before it is the path the new program had inside the staging folder.
  EXPECT_EQ(read_bytes(game / "My saves" / "Slot 1.txt"), "a save");
  // Until the new program confirms its start, the staging folder holds only what the swap
  // replaced and its state.
  EXPECT_EQ(snapshot(staging),
            (std::map<std::string, std::string>{
                {"replaced", "/"},
                {"replaced/README.txt", "old readme"},
                {"state.txt", "installed\nunpacked/Tinbrawl/tinbrawl\nmanual.html\n"}}));
  EXPECT_FALSE(fs::exists(game / "README.txt.new"));
  // The new program can be run even when the package did not say so.
  EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
}

// The folder's name reaches tar as UTF-8 and the new program lands under it, not in a folder
// of a look-alike name.
TEST_F(InstallTest, AGameFolderNamedBeyondAsciiIsUpdatedInPlace) {
  const fs::path home = base.path() / fs::path(u8"Zo\u00EB \u65E5\u672C");
  game = home / "Game";
  program = game / "tinbrawl";
  write_file_at(program, "old program");
  // SetUp gave the environment the first folder's path. Changing only the members would leave
  // install() updating that folder.
  environment.program_path = program;
  const InstallResult result = install();
  const auto* restart = std::get_if<install_outcome::Restart>(&result);
  ASSERT_TRUE(restart) << failure_of(result);
  // native() compares the stored characters exactly. Equality of paths goes component by component
  // and would accept another spelling, as "a//b" equals "a/b".
  EXPECT_EQ(restart->program_path.native(), program.native());
  ASSERT_EQ(runner.calls.size(), 2u);
  // No argument carries the folder's name: only the working folder does.
  for (const std::string& argument : runner.calls[0].arguments)
    EXPECT_TRUE(std::all_of(argument.begin(), argument.end(), [](char c) {
      // Plain char may be signed. The byte 0xC3, which begins the UTF-8 form of the first letter
      // beyond ASCII here, would then be -61 and pass as below 0x80 without the cast.
      return static_cast<unsigned char>(c) < 0x80;
    })) << argument;
  EXPECT_EQ(runner.calls[0].working_folder.native(), (game / "update in progress").native());
  EXPECT_EQ(package_seen_by_tar, std::string(PACKAGE));
  EXPECT_EQ(read_bytes(program), "new program");
  EXPECT_EQ(read_bytes(game / "tinbrawl.old"), "old program");
  EXPECT_EQ(read_bytes(game / "README.txt"), "new readme");
  // A name decoded wrongly on its way would appear as a third folder beside these two. The listing
  // comes in no fixed order, hence the sort before the comparison.
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(base.path())) folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<fs::path>{base / "Game", home}));
}

// A full disk, a companion's name taken by a folder, or a link planted at a ".new" name: the old
// files stay whole and the player hears that the update was not saved, never that it is in place.
TEST_F(InstallTest, ACompanionThatCannotBePutInPlaceUndoesTheUpdate) {
  // The new file is 1000 times 's' and the old one 800 times 'o', so neither a shortened copy nor
  // a mixture of the two can pass for the old file.
  unpacked["Tinbrawl/sounds.dat"] = std::string(1000, 's');
  write_file_at(game / "sounds.dat", std::string(800, 'o'));
  const struct {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"a copy cut short",
       [this] {
         // The copy is first written under the ".new" name, so that is where the cut has to
         // happen. The short file must be noticed there, before it is renamed over the 800 old
         // bytes.
         files.cuts_short = [](const fs::path& path) {
           return path.filename() == "sounds.dat.new";
         };
       }},
      {"a copy refused",
       [this] {
         // Here "from" is the file in the unpack folder, so it still has its plain name without
         // ".new".
         files.fails = [](std::string_view op, const fs::path& from, const fs::path&) {
           return op == "stage_copy" && from.filename() == "README.txt";
         };
       }},
      {"the rename after the program swap",
       [this] {
         // The latest of the three stops: the new program already has its place by then, so the
         // install must put the old one back and not merely give up.
         files.fails = [](std::string_view op, const fs::path& from, const fs::path&) {
           return op == "rename" && from.filename() == "sounds.dat.new";
         };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A case sets just one of the two hooks. One left over from the round before would make the
    // install fail for the wrong reason.
    files.fails = nullptr;
    files.cuts_short = nullptr;
    c.arrange();
    const InstallResult result = install();
    EXPECT_EQ(failure_of(result), "The update couldn't be saved in the game's folder.");
    EXPECT_EQ(read_bytes(program), "old program");
    EXPECT_EQ(read_bytes(game / "sounds.dat"), std::string(800, 'o'));
    for (const std::string_view name : COMPANION_FILES) {
      fs::path staged = game / name;
      // += adds to the file name itself and gives "README.txt.new", where /= would name a file
      // inside a folder called README.txt.
      staged += ".new";
      // symlink_status looks at the entry itself. A plain exists() follows links and would report
      // a dangling link at the staged name as absent.
      EXPECT_FALSE(fs::exists(fs::symlink_status(staged))) << staged;
    }
    EXPECT_FALSE(fs::exists(game / "update in progress"));
  }
  // Before the swap nothing at all has changed.
  files.fails = nullptr;
  files.cuts_short = [](const fs::path& path) { return path.filename() == "sounds.dat.new"; };
  // Staging comes before the swap, so here the folder as a whole can be compared, which asks more
  // than the single files read in the loop.
  expect_failure_leaves_the_game_folder("The update couldn't be saved in the game's folder.");
}

// The manual and the speech files are written by the program itself when they differ, so one
// the running game holds open is left for the new program and the update goes on.
TEST_F(InstallTest, AFileTheProgramRewritesItselfMayStayOld) {
  // The two refused files start out differently: prism.dll has an old version in the folder and
  // manual.html has none. The first must keep its old bytes, the second must simply stay absent.
  unpacked["Tinbrawl/prism.dll"] = "new library";
  write_file_at(game / "prism.dll", "library in use");
  files.fails = [](std::string_view op, const fs::path& from, const fs::path&) {
    return op == "rename" &&
           (from.filename() == "prism.dll.new" || from.filename() == "manual.html.new");
  };
  const InstallResult result = install();
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(result)) << failure_of(result);
  EXPECT_EQ(read_bytes(program), "new program");
  EXPECT_EQ(read_bytes(game / "README.txt"), "new readme");
  EXPECT_EQ(read_bytes(game / "prism.dll"), "library in use");
  EXPECT_FALSE(fs::exists(game / "manual.html"));
  // Although the install goes on, the staged copies that couldn't be renamed have to be removed,
  // or they would lie in the game folder beside the real files.
  EXPECT_FALSE(fs::exists(game / "prism.dll.new"));
  EXPECT_FALSE(fs::exists(game / "manual.html.new"));
}

// A copy that opened the existing name for writing would follow the link and overwrite
// outside.txt. The link itself has to go before the staged file is written.
TEST_F(InstallTest, ALinkAtAStagedNameIsReplacedNotWrittenThrough) {
  write_file_at(base / "outside.txt", "not the game's");
  fs::create_symlink(base / "outside.txt", game / "README.txt.new");
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(install()));
  EXPECT_EQ(read_bytes(base / "outside.txt"), "not the game's");
  EXPECT_EQ(read_bytes(game / "README.txt"), "new readme");
  // Checked without following links, so a link that had been renamed to README.txt would be caught
  // even if it led to the right bytes.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game / "README.txt")));
}

// The folder counts in any mix of upper and lower case and at any height above the program, here
// three levels up from the file.
TEST_F(InstallTest, ARunningCopyInABuildFolderRefusesBeforeWritingAnything) {
  for (const char* folder : {"target", "Target", "TARGET"}) {
    const fs::path built = base / folder / "debug" / "bin" / "tinbrawl";
    write_file_at(built, "built program");
    environment.program_path = built;
    // The copy being run lies outside the game folder, so the whole base folder is compared.
    const auto before = snapshot(base.path());
    EXPECT_EQ(failure_of(install()),
              "This copy runs from the game's build folder, so it can't be updated. To test "
              "updating, copy it into a folder of its own.")
        << folder;
    EXPECT_EQ(snapshot(base.path()), before);
  }
  // Only a whole component counts.
  environment.program_path = base / "targets" / "tinbrawl";
  // "targets" begins with "target" but is another name, so a search for the bare text in the path
  // would wrongly refuse this copy.
  write_file_at(*environment.program_path, "program");
  EXPECT_TRUE(std::holds_alternative<install_outcome::Restart>(install()));
}

TEST_F(InstallTest, WithoutItsOwnFileOrFolderTheGameCannotUpdate) {
  environment.program_path.reset();
  EXPECT_EQ(failure_of(install()), "The game couldn't find its own file.");
  // A bare file name has no parent part, so there is no folder to put the staging folder in. This
  // is a different failure from having no path at all.
  environment.program_path = fs::path("tinbrawl");
  EXPECT_EQ(failure_of(install()), "The game couldn't find its own folder.");
  EXPECT_TRUE(runner.calls.empty());
}

// Both ways of swapping: a second name for the running program and one rename (POSIX), or two
// renames (Windows, where a running program's file can only be moved away).
bool renames_only(std::string_view op) {
  // Refusing this one operation pushes the install onto the two-rename way: the program moves to
  // tinbrawl.old, then the new file takes its name. When it is allowed, the old program gets its
  // second name first and a single rename over the program is enough.
  return op == "keep_running_program";
}

// Each row breaks one operation and expects the text for that stage. Some rows also refuse the
// second name, which selects the way of swapping that the fault is meant to hit.
TEST_F(InstallTest, EachFailureIsSpokenAndLeavesTheGameFolderAsItWas) {
  const fs::path staging = game / "update in progress";
  const struct {
    const char* what;
    std::function<bool(std::string_view, const fs::path&, const fs::path&)> fails;
    const char* text;
  } cases[] = {
      {"unpack folder", [](auto op, auto&, auto&) { return op == "create_folders"; },
       "The update couldn't be saved in the game's folder."},
      {"package file", [](auto op, auto&, auto&) { return op == "write"; },
       "The update couldn't be saved in the game's folder."},
      {"listing", [](auto op, auto&, auto&) { return op == "files_below"; },
       "The update didn't hold the game as expected, so it wasn't used."},
      {"old program",
       [this](auto op, const fs::path& from, auto&) {
         // Both ways must be closed to get this text. With just the second name refused, the
         // install would move the program by a rename and carry on.
         return renames_only(op) || (op == "rename" && from == program);
       },
       "The game's program file couldn't be replaced."},
      {"new program, renames only",
       [this](auto op, const fs::path& from, const fs::path& to) {
         // The rollback is itself a rename onto the program's name, coming from tinbrawl.old.
         // Leaving that source out of the refusal lets the new file fail while the old one can
         // still return.
         return renames_only(op) ||
                (op == "rename" && to == program && from != game / "tinbrawl.old");
       },
       "The new program file couldn't be put in place."},
      {"new program, second name",
       [this](auto op, const fs::path& from, const fs::path& to) {
         return op == "rename" && to == program && from != game / "tinbrawl.old";
       },
       "The new program file couldn't be put in place."},
  };
  for (const auto& c : cases) {
    files.fails = c.fails;
    SCOPED_TRACE(c.what);
    expect_failure_leaves_the_game_folder(c.text);
    EXPECT_FALSE(fs::exists(staging));
  }
}

// Refuses only the new file's rename, once for each way of swapping. tinbrawl.old must be gone
// afterwards in both: as a surplus second name in one, and because it was moved back in the other.
TEST_F(InstallTest, IfTheRollbackIsNeededTheRunningProgramIsBackUnderItsOwnName) {
  for (const bool second_name : {true, false}) {
    files.fails = [this, second_name](auto op, const fs::path& from, const fs::path& to) {
      return (!second_name && renames_only(op)) ||
             (op == "rename" && to == program && from != game / "tinbrawl.old");
    };
    EXPECT_EQ(failure_of(install()), "The new program file couldn't be put in place.");
    EXPECT_EQ(read_bytes(program), "old program");
    EXPECT_FALSE(fs::exists(game / "tinbrawl.old"));
  }
}

// The install stopped as by a crash just before the new program is renamed into place.
TEST_F(InstallTest, AStopBeforeTheNewProgramIsInPlaceNeverLeavesTheFolderWithoutAProgram) {
  // Not derived from std::exception, so a handler for that type on the way can't take the
  // simulated crash for an ordinary error and start a rollback.
  struct Stopped {};
  for (const bool second_name : {true, false}) {
    SCOPED_TRACE(second_name ? "second name" : "renames only");
    // This hook only selects the way of swapping. The stop itself comes from before_rename.
    files.fails = [second_name](auto op, auto&, auto&) { return !second_name && renames_only(op); };
    files.before_rename = [this](const fs::path&, const fs::path& to) {
      if (to == program)
        throw Stopped{};
    };
    EXPECT_THROW((void)install(), Stopped);
    files.before_rename = nullptr;
    files.fails = nullptr;
    // With a second name the old program keeps its own name until the rename replaces it. With two
    // renames it has already moved to tinbrawl.old at this moment, so the name is free and the
    // next start has to restore it.
    EXPECT_EQ(fs::exists(program), second_name);
    // The first callback receives the task that removes the old program and the second the waits
    // between its tries. Both do nothing here, so the results below come from the part that runs
    // at once.
    EXPECT_EQ(clean_up_earlier_update(
                  program, files, [](auto) {}, [](auto) {}),
              std::optional<fs::path>(program));
    EXPECT_EQ(read_bytes(program), "old program");
    EXPECT_FALSE(fs::exists(game / "update in progress"));
  }
}

// The install stopped, as by a crash, at each of its file operations in turn, then the game
// started again: one version whole and no ".new" file, both ways of swapping (this runs under
// Wine too, on Windows paths).
TEST_F(InstallTest, AStopAtEveryStepLeavesOneVersionWhole) {
  // Thrown out of a file operation, so the install gets no error result to react to and has no
  // chance to tidy up, as in a real crash.
  struct Stopped {};
  unpacked = {{"Tinbrawl/tinbrawl", "new program"},
              {"Tinbrawl/README.txt", "new readme"},
              {"Tinbrawl/sounds.dat", "new sounds"},
              {"Tinbrawl/Change log.txt", "new changes"}};
  for (const bool second_name : {true, false}) {
    bool finished = false;
    // Round n stops the install at its nth operation. If an install made 12 operations, rounds 1
    // to 12 would be stopped and round 13 would run through and end the loop. The cap of 200 keeps
    // a faulty install from looping on, and the check after the loop fails if it is reached.
    for (int step = 1; !finished && step < 200; ++step) {
      SCOPED_TRACE((second_name ? "second name, step " : "renames only, step ") +
                   std::to_string(step));
      // Each round needs a fresh old version, since the round before may have ended with either
      // version in the folder.
      fs::remove_all(game);
      write_file_at(program, "old program");
      write_file_at(game / "README.txt", "old readme");
      write_file_at(game / "sounds.dat", "old sounds");
      int steps = 0;
      // The hook is asked once for an operation, so counting its calls numbers them from 1.
      // Returning true would report a failed operation and let the install roll back, which is why
      // a stop has to be thrown.
      files.fails = [&](std::string_view op, auto&, auto&) {
        if (++steps == step)
          throw Stopped{};
        return !second_name && renames_only(op);
      };
      try {
        // A stop skips this assignment and leaves the flag false. A round that isn't stopped has
        // to succeed, so any failure result ends the test at the next line.
        finished = std::holds_alternative<install_outcome::Restart>(install());
        ASSERT_TRUE(finished);
      } catch (const Stopped&) {
      }
      // Must be cleared before the clean-up, whose own file operations would otherwise go on
      // counting and could be stopped as well.
      files.fails = nullptr;
      (void)clean_up_earlier_update(
          program, files, [](auto) {}, [](auto) {});
      ASSERT_TRUE(fs::exists(program));
      // The program decides which version the folder should hold, and each companion must then
      // match it. Change log.txt exists in the new version alone, so its presence has to agree
      // too.
      const std::string version = read_bytes(program) == "new program" ? "new" : "old";
      EXPECT_EQ(read_bytes(program), version + " program");
      EXPECT_EQ(read_bytes(game / "README.txt"), version + " readme");
      EXPECT_EQ(read_bytes(game / "sounds.dat"), version + " sounds");
      EXPECT_EQ(fs::exists(game / "Change log.txt"), version == "new");
      for (const auto& entry : fs::directory_iterator(game))
        EXPECT_NE(entry.path().extension(), ".new") << entry.path();
      EXPECT_FALSE(fs::exists(game / "update in progress"));
    }
    EXPECT_TRUE(finished);
  }
}

TEST_F(InstallTest, TarThatFailsMeansTheUpdateCouldNotBeUnpacked) {
  // The fake tar has still written all its files, so this also shows that an unpack folder which
  // looks complete isn't used after a nonzero exit.
  tar_exit = 1;
  expect_failure_leaves_the_game_folder("The update couldn't be unpacked.");
  runner.answer = [](const FakeRunner::Call&) { return ProcessRun{}; };  // tar missing
  expect_failure_leaves_the_game_folder("The update couldn't be unpacked.");
}

TEST_F(InstallTest, ThePackageMustHoldExactlyOneProgramFile) {
  // No program at all, two in folders side by side, and two at different depths. The last one
  // shows that a program at the top isn't preferred over one further down.
  const std::map<std::string, std::string> packages[] = {
      {{"Tinbrawl/README.txt", "readme"}},
      {{"a/tinbrawl", "one"}, {"b/tinbrawl", "two"}},
      {{"tinbrawl", "one"}, {"deep/er/tinbrawl", "two"}},
  };
  for (const auto& package : packages) {
    unpacked = package;
    expect_failure_leaves_the_game_folder(
        "The update didn't hold the game as expected, so it wasn't used.");
  }
}

// A link could bring a file from anywhere on the system into the game folder.
TEST_F(InstallTest, APackageWithALinkIsRefused) {
  // Lies outside both the package and the game folder, as the target of the companion link below.
  write_file_at(base / "secret.txt", "outside the package");
  const struct {
    const char* what;
    std::function<void(const fs::path&)> add;
  } cases[] = {
      {"link as the program",
       [](const fs::path& folder) { fs::create_symlink("/bin/sh", folder / "tinbrawl2"); }},
      {"link as a companion",
       [this](const fs::path& folder) {
         fs::create_symlink(base / "secret.txt", folder / "Credits and licenses.txt");
       }},
      {"link to a folder",
       [this](const fs::path& folder) { fs::create_directory_symlink(base.path(), folder / "d"); }},
      {"second name of a file",
       [this](const fs::path& folder) {
         // A hard link has the type of a regular file. What sets it apart is its link count, which
         // is 2 here.
         fs::create_hard_link(folder / "README.txt", folder / "Change log.txt");
       }},
  };
  // Copied before runner.answer is replaced. A wrapper that called runner.answer itself would call
  // itself without end.
  const auto tar = runner.answer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    runner.answer = [this, tar, &c](const FakeRunner::Call& call) {
      // The ordinary answer must run first, because it creates the Tinbrawl folder into which the
      // link is then placed.
      ProcessRun run = tar(call);
      // The check mode run comes through here too and has a single argument, so there is no
      // argument 3 to read for it.
      if (call.program != environment.tar)
        return run;
      c.add(call.path_argument(3) / "Tinbrawl");
      return run;
    };
    expect_failure_leaves_the_game_folder(
        "The update didn't hold the game as expected, so it wasn't used.");
  }
}

TEST_F(InstallTest, TheNewProgramRunsWithNoSpecialRights) {
  const auto tar = runner.answer;
  runner.answer = [this, tar](const FakeRunner::Call& call) {
    ProcessRun run = tar(call);
    if (call.program != environment.tar)
      return run;
    // Gives the unpacked file mode 07777. permissions() includes the three special bits, so the
    // exact comparison with 0755 fails if any of them survives the install, or if group or others
    // may write.
    fs::permissions(
        call.path_argument(3) / "Tinbrawl" / "tinbrawl",
        fs::perms::all | fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit);
    return run;
  };
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(install()));
  EXPECT_EQ(fs::status(program).permissions(), fs::perms(0755));
}

TEST_F(InstallTest, AProgramInASubfolderBringsItsCompanionsFromThere) {
  // README.txt is there twice on purpose: companions are taken from the folder the program was
  // found in, so the one at the top must be passed over.
  unpacked = {{"README.txt", "top readme"},
              {"x/y/tinbrawl", "deep program"},
              {"x/y/README.txt", "deep readme"},
              {"x/y/sounds.dat", "deep sounds"}};
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(install()));
  EXPECT_EQ(read_bytes(program), "deep program");
  EXPECT_EQ(read_bytes(game / "README.txt"), "deep readme");
  EXPECT_EQ(read_bytes(game / "sounds.dat"), "deep sounds");
}

TEST_F(InstallTest, OnWindowsTheOneExeFileIsTheProgramWhateverItsName) {
  // Under this rule the file is found by its extension, in any mix of cases, and is then installed
  // under the running program's name.
  environment.new_program = NewProgramRule::ExeExtension;
  program = game / "Tinbrawl.exe";
  write_file_at(program, "old exe");
  environment.program_path = program;
  unpacked = {{"pkg/TINBRAWL-NEW.EXE", "new exe"}, {"pkg/Change log.txt", "changes"}};
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(install()));
  EXPECT_EQ(read_bytes(program), "new exe");
  // ".old" is added to the whole file name and doesn't replace ".exe".
  EXPECT_EQ(read_bytes(game / "Tinbrawl.exe.old"), "old exe");
  EXPECT_EQ(read_bytes(game / "Change log.txt"), "changes");

  // The new program's start confirms the update.
  (void)clean_up_earlier_update(
      program, files, [](auto) {}, [](auto) {});
  // Two files match although one lies in a subfolder and is spelled ".Exe", so the package is
  // refused just like one with two programs under the other rule.
  unpacked = {{"a.exe", "1"}, {"sub/b.Exe", "2"}};
  expect_failure_leaves_the_game_folder(
      "The update didn't hold the game as expected, so it wasn't used.");
}

TEST_F(InstallTest, AnEarlierOldProgramFileIsReplaced) {
  // Such a file can remain from an earlier update, as its removal is left to a background task. It
  // must neither block the swap nor be mistaken for the version just replaced.
  write_file_at(game / "tinbrawl.old", "older program");
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(install()));
  EXPECT_EQ(read_bytes(game / "tinbrawl.old"), "old program");
}

TEST_F(InstallTest, OnZonixNothingIsInstalled) {
  environment.on_zonix = true;
  expect_failure_leaves_the_game_folder("On Zonix, the game is kept up to date by Zonix.");
  // The refusal comes before tar is run, not after the package has been unpacked.
  EXPECT_TRUE(runner.calls.empty());
}

// The new program proves it starts here before anything is swapped.
TEST_F(InstallTest, ANewProgramThatDoesNotPassItsCheckIsRefused) {
  // The output is exactly the right answer, but the run was ended at its deadline and has no exit
  // code. The answer alone must not be enough.
  ProcessRun stopped = finished(0, std::string(CHECK_MODE_ANSWER));
  stopped.exit_code.reset();
  stopped.stopped = true;
  const struct {
    const char* what;
    ProcessRun answer;
  } cases[] = {
      {"cannot start", ProcessRun{}},
      {"fails", finished(127)},
      {"gives no answer", finished(0, "Hello.\n")},
      {"past its deadline", stopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    check_answer = c.answer;
    expect_failure_leaves_the_game_folder(update_texts::NOT_STARTING);
    EXPECT_FALSE(fs::exists(game / "update in progress"));
  }
  // One far larger than any program of the game is not even run.
  check_answer = finished(0, std::string(CHECK_MODE_ANSWER));
  // The cases above have recorded their own runs of the new program. Without this the final check
  // for no runs would fail.
  checks.clear();
  const auto tar = runner.answer;
  runner.answer = [this, tar](const FakeRunner::Call& call) {
    ProcessRun run = tar(call);
    // resize_file fills up with zeros, so one byte over the limit is reached without building that
    // much data in memory. The check would now answer correctly, which leaves the size as the one
    // reason to refuse.
    if (call.program == environment.tar)
      fs::resize_file(call.path_argument(3) / "Tinbrawl" / "tinbrawl", MAX_PROGRAM_BYTES + 1);
    return run;
  };
  expect_failure_leaves_the_game_folder(update_texts::NOT_STARTING);
  EXPECT_TRUE(checks.empty());
}

// A full disk is said so and keeps the offer, so that freeing space lets the player try again.
TEST_F(InstallTest, AFullDiskIsSaidSoAndKeepsTheOffer) {
  const std::string no_space(update_texts::NO_SPACE);
  // Too little room from the start: nothing is written.
  files.room = 2 * PACKAGE.size();
  // Twice 19 bytes is 38, in which the package itself would fit. The install also has to allow for
  // what gets unpacked, so it must refuse before its first write.
  expect_failure_leaves_the_game_folder(no_space);
  EXPECT_EQ(files.writes, 0);
  // The disk fills while the package is written, or while tar unpacks it.
  files.room.reset();
  files.fails = [this](std::string_view op, const fs::path& path, const fs::path&) {
    if (op != "write" || path.filename() != "update.zip")
      return false;
    // The install tells a full disk from other write errors by the room that is left. Without this
    // line the refused write would be reported as not saved, as in the "package file" case of the
    // failure table.
    files.room = 0;
    return true;
  };
  expect_failure_leaves_the_game_folder(no_space);
  files.fails = nullptr;
  files.room.reset();
  // A failing tar alone would mean "couldn't be unpacked". It is the little room left once tar has
  // run that turns it into a full disk.
  tar_exit = 2;
  const auto tar = runner.answer;
  runner.answer = [this, tar](const FakeRunner::Call& call) {
    // Lowered only when tar starts, so that the check of the room at the beginning of the install
    // still passes.
    if (call.program == environment.tar)
      files.room = 1000;
    return tar(call);
  };
  expect_failure_leaves_the_game_folder(no_space);
  // With room to spare a failing tar is what it was.
  runner.answer = tar;
  files.room.reset();
  expect_failure_leaves_the_game_folder(update_texts::NOT_UNPACKED);
}

// A small package that unpacks to far more than any release is stopped while tar works.
TEST_F(InstallTest, UnpackingStopsAtALimitTiedToThePackageSize) {
  // Empty means the question was never asked. The comparison with false at the end fails in that
  // case too, and not just for the answer true.
  std::optional<bool> went_on;
  const auto tar = runner.answer;
  runner.answer = [&, tar](const FakeRunner::Call& call) {
    ProcessRun run = tar(call);
    if (call.program != environment.tar)
      return run;
    EXPECT_TRUE(call.keep_going);
    // Calling an empty std::function throws, so the test leaves here after the EXPECT has recorded
    // the failure.
    if (!call.keep_going)
      return run;
    EXPECT_TRUE(call.keep_going()) << "within the limit";
    const fs::path big = call.path_argument(3) / "Tinbrawl" / "sounds.dat";
    write_file_at(big, "");
    // One byte past the limit in this file alone, so the sum of the unpacked files is over it
    // however small the others are.
    fs::resize_file(big, unpack_limit(PACKAGE.size()) + 1);
    went_on = call.keep_going();
    // Does what a real runner would after a "no": the run ends as stopped and without an exit
    // code.
    if (!*went_on) {
      run.exit_code.reset();
      run.stopped = true;
    }
    return run;
  };
  expect_failure_leaves_the_game_folder(update_texts::NOT_AS_EXPECTED);
  EXPECT_EQ(went_on, false);
  // The limit grows with the package. One of 30 million bytes may unpack to at least 60 million,
  // so an ordinary release isn't cut off.
  EXPECT_GE(unpack_limit(30'000'000), 2u * 30'000'000);
}

TEST_F(InstallTest, TheRenamesThatCommitTheInstallAreSynced) {
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(install()));
  // On POSIX systems a rename is sure to outlast a power cut only once the folder holding the name
  // has been synced, so the game folder itself must be among the synced paths.
  EXPECT_NE(std::find(files.synced.begin(), files.synced.end(), game), files.synced.end());
}

// After the swap: the old copy follows the new program until it confirms its start.
class NewProgramStartTest : public InstallTest {
 protected:
  enum class FollowedStart : uint8_t { Followed, NotFollowed };
  // Counts both programs: the new one first and, if the update is taken back, the old one after
  // it.
  int started = 0;
  int ended = 0;
  // What the new program does once started.
  std::function<void()> on_start;

  // Runs the real start logic with a launcher that starts nothing. The function it returns is how
  // start_new_program would end the program, and here it only counts. An empty one says that the
  // program can't be followed.
  NewProgramStart start(FollowedStart follow = FollowedStart::Followed) {
    return start_new_program(
        program, files,
        [this, follow](const fs::path& p) -> std::function<void()> {
          EXPECT_EQ(p, program);
          ++started;
          // Limited to the first start, as a second one is the old program's and must not act as
          // the new one.
          if (on_start && started == 1)
            on_start();
          if (follow == FollowedStart::NotFollowed)
            return nullptr;
          return [this] { ++ended; };
        },
        [](auto) {}, std::chrono::milliseconds(500));
  }
};

TEST_F(NewProgramStartTest, ANewProgramThatConfirmsItsStartStays) {
  write_file_at(game / "sounds.dat", "old sounds");
  unpacked["Tinbrawl/sounds.dat"] = "new sounds";
  unpacked["Tinbrawl/Change log.txt"] = "new changes";
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(install()));

  // Its start-up clean-up confirms it.
  on_start = [this] {
    (void)clean_up_earlier_update(
        program, files, [](auto) {}, [](auto) {});
  };
  // on_start runs inside the launcher, so the clean-up has already settled the state when
  // start_new_program begins to look for it.
  EXPECT_EQ(start(), NewProgramStart::Confirmed);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(read_bytes(program), "new program");
  EXPECT_FALSE(fs::exists(game / "update in progress"));
}

TEST_F(NewProgramStartTest, ANewProgramThatNeverConfirmsIsEndedAndTheOldOneComesBack) {
  write_file_at(game / "sounds.dat", "old sounds");
  unpacked["Tinbrawl/sounds.dat"] = "new sounds";
  unpacked["Tinbrawl/Change log.txt"] = "new changes";
  // Taken before the install, so the comparison at the end covers the program, the replaced
  // sounds.dat and the added Change log.txt, which has to disappear again.
  const auto before = snapshot(game);
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(install()));
  // on_start is empty here, so nothing ever confirms the start and the update is taken back.
  EXPECT_EQ(start(), NewProgramStart::TakenBack);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(started, 2) << "the old program is started again";
  EXPECT_EQ(taken_back_notice(program, files),
            std::optional<std::string>(update_texts::ROLLED_BACK));
  // Its start removes what said so; then the folder is as it was before the update.
  (void)clean_up_earlier_update(
      program, files, [](auto) {}, [](auto) {});
  EXPECT_EQ(taken_back_notice(program, files), std::nullopt);
  // The callback for background work does nothing, so tinbrawl.old has to be gone without its
  // help.
  EXPECT_EQ(snapshot(game), before);
}

TEST_F(NewProgramStartTest, AProgramThatCannotBeFollowedConfirmsItself) {
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(install()));
  EXPECT_EQ(start(FollowedStart::NotFollowed), NewProgramStart::NotFollowed);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(read_bytes(program), "new program");
  // The state must stay on disk, since nobody watches this program and its own next clean-up is
  // what confirms the update.
  EXPECT_TRUE(fs::exists(game / "update in progress" / "state.txt"));
}

// Puts a small website in front of the install. By default info describes PACKAGE correctly and
// site is empty, so a test adds just the addresses that should work.
class DownloadTest : public InstallTest {
 protected:
  UpdateInfo info;
  std::map<std::string, std::string> site;  // address -> body; others fail with 22

  void SetUp() override {
    InstallTest::SetUp();
    info.version = "0.4.0";
    // The space and the brackets have to be percent-encoded in an address, as %20, %28 and %29 in
    // the two below.
    info.file_name = "Tinbrawl 0.4 (new).zip";
    info.size = PACKAGE.size();
    info.sha256 = hex_digits(sha256(PACKAGE));
    const auto tar = runner.answer;
    runner.answer = [this, tar](const FakeRunner::Call& call) {
      // Calls of other programs go on to the answer set up by InstallTest, so that a good download
      // continues into a normal install.
      if (call.program != "/usr/bin/curl")
        return tar(call);
      const auto page = site.find(call.arguments.back());
      // 22 is curl's exit code for an HTTP error when it runs with -f, so an address missing from
      // site acts like a page that isn't there.
      return page == site.end() ? finished(22) : finished(0, page->second);
    };
  }
  std::vector<std::string> fetched() const {
    std::vector<std::string> addresses;
    for (const auto& call : runner.calls)
      if (call.program == "/usr/bin/curl")
        addresses.push_back(call.arguments.back());
    return addresses;
  }
};

// The name travels as a query value to the download page here and as the last part of the path in
// the second address, encoded the same way in both.
constexpr std::string_view FIRST =
    "https://tinbrawl.example/game/download.php?f=Tinbrawl%200.4%20%28new%29.zip&from=update";
constexpr std::string_view SECOND = "https://tinbrawl.example/game/Tinbrawl%200.4%20%28new%29.zip";

TEST_F(DownloadTest, FetchesThroughTheDownloadPageWithTheLongLimits) {
  site[std::string(FIRST)] = std::string(PACKAGE);
  const InstallFinished done = download_and_install(info, environment);
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(done.outcome)) << failure_of(done);
  EXPECT_EQ(fetched(), std::vector<std::string>{std::string(FIRST)});
  // The whole list is compared, order included: -q has an effect only as the first argument, and
  // -f keeps an error page from being taken for the package. The limits allow 900 seconds in all
  // but give up after 30 seconds below 100 bytes a second.
  EXPECT_EQ(
      runner.calls[0].arguments,
      (std::vector<std::string>{"-q", "-s", "-f", "-L", "-N", "-m", "900", "--speed-limit", "100",
                                "--speed-time", "30", "--connect-timeout", "30", "--max-filesize",
                                "400000000", "-A", "Tinbrawl (update check)", std::string(FIRST)}));
  // The same bound also holds for what the runner takes in, independently of curl's own limit.
  EXPECT_EQ(runner.calls[0].output_limit, 400'000'000u);
  EXPECT_EQ(read_bytes(program), "new program");
}

TEST_F(DownloadTest, FallsBackToThePackageBesideTheSite) {
  site[std::string(SECOND)] = std::string(PACKAGE);
  const InstallFinished done = download_and_install(info, environment);
  EXPECT_TRUE(std::holds_alternative<install_outcome::Restart>(done.outcome)) << failure_of(done);
  EXPECT_EQ(fetched(), (std::vector<std::string>{std::string(FIRST), std::string(SECOND)}));
}

TEST_F(DownloadTest, NeitherFetchWorks) {
  const auto before = snapshot(game);
  EXPECT_EQ(failure_of(download_and_install(info, environment)),
            "Couldn't reach the game's website. Check your internet connection and try again.");
  EXPECT_EQ(fetched().size(), 2u);
  EXPECT_EQ(snapshot(game), before);
}

// A stalled or timed-out first fetch is the network's fault: the second address is not tried,
// so that the player waits for one stall, not two. Any other failure still falls back.
TEST_F(DownloadTest, AfterAStallTheSecondAddressIsNotTried) {
  site[std::string(SECOND)] = std::string(PACKAGE);
  const auto tar = runner.answer;
  // To curl 28 is a timeout, 7 a failed connection and 56 an error while receiving. Only the first
  // of them stops the fall back.
  for (const int first_code : {28, 7, 56}) {
    SCOPED_TRACE(first_code);
    // fetched() reads all recorded calls, so those of the round before have to go first.
    runner.calls.clear();
    runner.answer = [&](const FakeRunner::Call& call) {
      if (call.program == "/usr/bin/curl" && call.arguments.back() == FIRST)
        return finished(first_code);
      return tar(call);
    };
    const InstallFinished done = download_and_install(info, environment);
    if (first_code == 28) {
      EXPECT_EQ(failure_of(done),
                "Couldn't reach the game's website. Check your internet connection and try "
                "again.");
      EXPECT_EQ(fetched(), std::vector<std::string>{std::string(FIRST)});
    } else {
      // The rounds share one game folder and a later one doesn't start from a fresh fixture, so
      // the addresses alone are used to show the fall back.
      EXPECT_EQ(fetched(), (std::vector<std::string>{std::string(FIRST), std::string(SECOND)}));
    }
  }
}

TEST_F(DownloadTest, AWrongSizeOrDigestIsRefusedBeforeAnythingIsWritten) {
  const std::string shorter(PACKAGE.substr(1));
  // Drops the first byte and adds one at the end, which gives 19 bytes again. The size is then
  // right and only the digest can refuse it, while the other two bodies, of 18 and 20 bytes,
  // already have the wrong size.
  const std::string other = std::string(PACKAGE.substr(1)) + "!";
  for (const std::string& body : {shorter, other, std::string(PACKAGE) + "x"}) {
    site[std::string(FIRST)] = body;
    const auto before = snapshot(game);
    EXPECT_EQ(failure_of(download_and_install(info, environment)),
              "The download didn't arrive whole, or isn't the update the website lists, so it "
              "wasn't used. Please try again later.");
    EXPECT_EQ(snapshot(game), before);
    EXPECT_EQ(files.writes, 0);
  }
}

TEST_F(DownloadTest, UnusualNamesAreNeverFetched) {
  // Both kinds of slash are refused whatever the system, and so is a bare ".." without any slash.
  for (const char* name : {"../Tinbrawl.zip", "sub/Tinbrawl.zip", "sub\\Tinbrawl.zip", ".."}) {
    info.file_name = name;
    EXPECT_EQ(failure_of(download_package(info, environment)),
              "The website listed an update file with an unusual name, so it wasn't downloaded.");
  }
  EXPECT_TRUE(runner.calls.empty());
}

TEST_F(DownloadTest, OnZonixNothingIsFetched) {
  environment.on_zonix = true;
  EXPECT_EQ(failure_of(download_and_install(info, environment)),
            "On Zonix, the game is kept up to date by Zonix.");
  EXPECT_TRUE(runner.calls.empty());
}

// Collects the background tasks without running them and records the pauses without waiting, so a
// test can look at the folder before and after a task and takes no real time.
class CleanUpTest : public InstallTest {
 protected:
  std::vector<std::function<void()>> background;
  std::vector<std::chrono::milliseconds> pauses;

  void clean_up() {
    (void)clean_up_earlier_update(
        program, files, [this](std::function<void()> task) { background.push_back(task); },
        [this](std::chrono::milliseconds pause) { pauses.push_back(pause); });
  }
};

TEST_F(CleanUpTest, RemovesTheStagingFolderAtOnceAndTheOldProgramInTheBackground) {
  write_file_at(game / "update in progress" / "unpacked" / "x", "left over");
  write_file_at(game / "tinbrawl.old", "old");
  clean_up();
  EXPECT_FALSE(fs::exists(game / "update in progress"));
  // The old program must still be there until the task is run by hand, which shows that the start
  // of the game doesn't wait for its removal.
  ASSERT_EQ(background.size(), 1u);
  EXPECT_TRUE(fs::exists(game / "tinbrawl.old"));
  background[0]();
  EXPECT_FALSE(fs::exists(game / "tinbrawl.old"));
  EXPECT_TRUE(pauses.empty());
  EXPECT_EQ(read_bytes(program), "old program");
}

TEST_F(CleanUpTest, AMissingProgramFileIsRestoredFromTheOldOneFirst) {
  // The state after the first of the two renames: the program's name is free and its bytes are in
  // tinbrawl.old.
  fs::rename(program, game / "tinbrawl.old");
  write_file_at(game / "update in progress" / "unpacked" / "tinbrawl", "new program");
  clean_up();
  EXPECT_EQ(read_bytes(program), "old program");
  EXPECT_FALSE(fs::exists(game / "tinbrawl.old"));
  EXPECT_FALSE(fs::exists(game / "update in progress"));
  // Restoring used up the old file, so there is nothing left to remove later.
  EXPECT_TRUE(background.empty());
}

TEST_F(CleanUpTest, StartedAsTheOldFileTheGameTakesItsOwnNameBack) {
  fs::rename(program, game / "tinbrawl.old");
  // Without the staging folder nothing shows an install stopped halfway: the name stays.
  EXPECT_EQ(clean_up_earlier_update(
                game / "tinbrawl.old", files, [](auto) {}, [](auto) {}),
            game / "tinbrawl.old");
  EXPECT_FALSE(fs::exists(program));
  // The staging folder now marks an install that stopped halfway, which is what allows the name to
  // be taken back.
  write_file_at(game / "update in progress" / "unpacked" / "tinbrawl", "new program");
  const std::optional<fs::path> running = clean_up_earlier_update(
      game / "tinbrawl.old", files, [](auto) {}, [](auto) {});
  // The returned path differs from the one passed in. A caller has to go on with the result, as
  // the file it was started from no longer has that name.
  EXPECT_EQ(running, program);
  EXPECT_EQ(read_bytes(program), "old program");
  EXPECT_FALSE(fs::exists(game / "tinbrawl.old"));
  // Beside its own program file an old file is left as it is, to be removed as usual.
  write_file_at(game / "tinbrawl.old", "old");
  EXPECT_EQ(clean_up_earlier_update(
                game / "tinbrawl.old", files, [](auto) {}, [](auto) {}),
            game / "tinbrawl.old");
  EXPECT_EQ(read_bytes(program), "old program");
}

// An install stopped before its swap leaves staged companions; they go at the next start.
TEST_F(CleanUpTest, StaleNewCompanionsAreRemoved) {
  for (const std::string_view name : COMPANION_FILES) {
    fs::path staged = game / name;
    staged += ".new";
    write_file_at(staged, "staged");
  }
  write_file_at(game / "update in progress" / "unpacked" / "Tinbrawl" / "tinbrawl", "new");
  // Worked out from the real folder before the clean-up, leaving out just the staged files and the
  // staging folder. The comparison therefore also fails if the clean-up removes anything else.
  const auto expected = [this] {
    auto kept = snapshot(game);
    std::erase_if(kept, [](const auto& entry) {
      return entry.first.ends_with(".new") || entry.first.starts_with("update in progress");
    });
    return kept;
  }();
  clean_up();
  EXPECT_EQ(snapshot(game), expected);
  EXPECT_EQ(read_bytes(program), "old program");
}

TEST_F(CleanUpTest, NoOldProgramNoBackgroundTask) {
  clean_up();
  EXPECT_TRUE(background.empty());
  // An empty path stands for a game that doesn't know its own file, and the clean-up then has
  // nothing to act on.
  program = fs::path();
  clean_up();
  EXPECT_TRUE(background.empty());
}

TEST_F(CleanUpTest, TheOldProgramIsTriedTwentyTimesHalfASecondApart) {
  write_file_at(game / "tinbrawl.old", "old");
  int refusals = 3;
  files.fails = [&refusals](std::string_view op, const fs::path&, const fs::path&) {
    // The && keeps other operations from using up the counter. With 3 refusals the fourth try
    // succeeds, which makes three pauses of 500 ms.
    return op == "remove" && refusals-- > 0;
  };
  EXPECT_TRUE(
      remove_old_program(files, game / "tinbrawl.old", [this](auto p) { pauses.push_back(p); }));
  EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(500)));

  pauses.clear();
  write_file_at(game / "tinbrawl.old", "old");
  files.fails = [](std::string_view op, const fs::path&, const fs::path&) {
    return op == "remove";
  };
  EXPECT_FALSE(
      remove_old_program(files, game / "tinbrawl.old", [this](auto p) { pauses.push_back(p); }));
  // There is a pause between tries but none after the last, so 20 tries make 19 pauses, 9.5
  // seconds in all.
  EXPECT_EQ(pauses.size(), 19u);  // 20 tries
  EXPECT_TRUE(fs::exists(game / "tinbrawl.old"));
  // A file that is already gone ends the retries at once.
  fs::remove(game / "tinbrawl.old");
  pauses.clear();
  // The hook still refuses each remove, so the result true can only come from the file being gone
  // already.
  EXPECT_TRUE(
      remove_old_program(files, game / "tinbrawl.old", [this](auto p) { pauses.push_back(p); }));
  EXPECT_TRUE(pauses.empty());
}

}  // namespace
}  // namespace tinbrawl
