/*
 * Runs the real UpdateServices, and the app with it, against a platform that records what it is
 * asked instead of reaching the network, a browser or a new program. Files are real but lie in a
 * temporary folder. Checks and downloads run on workers, so a test starts them, calls
 * wait_for_workers and then reads the inbox or the platform's records. Requests made in the app,
 * for the manual or a restart, take effect when they are handed to the services, which the tests
 * do themselves.
 */
#include <gtest/gtest.h>

#include "front/front_fixture.h"
#include "signing_fixture.h"
#include "update/manual.h"
#include "update/update_services.h"
#include "update_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::FakeRunner;
using testing_support::FaultyFileSystem;
using testing_support::finished;
using testing_support::write_file_at;
namespace fs = std::filesystem;

// A platform whose programs, files and browser are the test's.
struct FakePlatform final : UpdatePlatform {
  FakeRunner runner;
  FaultyFileSystem files;
  std::optional<fs::path> program;
  bool browser_opens = true;
  std::vector<fs::path> opened;
  std::vector<fs::path> started;
  // Records what it is asked to check and answers as told.
  struct Verifier final : SignatureVerifier {
    // Copied into strings, because the view passed to verify need not outlive the call.
    std::vector<std::string> messages;
    bool valid = true;
    bool verify(const UpdateKey&, std::string_view message, const EcdsaSignature&) override {
      messages.emplace_back(message);
      return valid;
    }
  } verifier;

  ProcessRunner& process_runner() override { return runner; }
  SignatureVerifier* signature_verifier() override { return &verifier; }
  FileSystem& file_system() override { return files; }
  std::optional<fs::path> find_program(std::string_view name) override {
    return "/found/" + std::string(name);
  }
  fs::path tar_program() override { return "/system/tar"; }
  NewProgramRule new_program_rule() const override { return NewProgramRule::SameName; }
  std::optional<fs::path> own_program_path() override { return program; }
  bool open_in_browser(const fs::path& file) override {
    // The attempt is recorded even when the browser is set to fail, so opened counts the tries and
    // not the successes.
    opened.push_back(file);
    return browser_opens;
  }
  void start_program(const fs::path& path) override { started.push_back(path); }
};

class UpdateServicesTest : public testing_support::FrontTest {
 protected:
  TempFolder game;
  // Shared with the UpdateServices under test, so a test can change answers and read records while
  // the services are in use.
  std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();

  // The game folder is taken from the program's path, so this sends the manual and the staging
  // folder into the temporary folder. The program file itself is not created.
  void SetUp() override { platform->program = game / "tinbrawl"; }

  std::unique_ptr<UpdateServices> services(bool on_zonix = false,
                                           std::string website = "https://tinbrawl.example/game/",
                                           std::string folder = {}) {
    return std::make_unique<UpdateServices>(platform,
                                            UpdateServicesSetup{.website = std::move(website),
                                                                .on_zonix = on_zonix,
                                                                .update_folder = std::move(folder),
                                                                .update_key = {}});
  }
  std::vector<std::string> spoken_with_interrupt() const {
    std::vector<std::string> texts;
    for (const auto& said : speech.said)
      if (said.interrupt)
        texts.push_back(said.text);
    return texts;
  }
};

TEST_F(UpdateServicesTest, FindsTheGameFolderFromTheProgram) {
  EXPECT_EQ(services()->game_folder(), game.path());
  platform->program.reset();
  EXPECT_EQ(services()->game_folder(), fs::path("."));
  EXPECT_EQ(services()->website(), "https://tinbrawl.example/game");
}

TEST_F(UpdateServicesTest, F1WritesTheManualOpensItAndSaysSo) {
  const auto updates = services();
  start_quietly();
  app->key_pressed(Key::of(KeyCode::F1), {}, KeyPress::Fresh, now);
  // The key press leaves a request in the app, and this call carries it out and speaks the result.
  app->answer_manual_request(*updates, now);
  EXPECT_EQ(read_bytes(game / "manual.html"), built_in_manual());
  EXPECT_EQ(platform->opened, std::vector<fs::path>{game / "manual.html"});
  EXPECT_EQ(spoken_with_interrupt(),
            std::vector<std::string>{"Opening the manual in your web browser."});
  // Handled once: the next message finds no request.
  app->answer_manual_request(*updates, now);
  EXPECT_EQ(platform->opened.size(), 1u);
}

TEST_F(UpdateServicesTest, TheOtherTwoManualMessages) {
  const auto updates = services();
  start_quietly();
  platform->browser_opens = false;
  app->key_pressed(Key::of(KeyCode::F1), {}, KeyPress::Fresh, now);
  app->answer_manual_request(*updates, now);
  platform->files.fails = [](std::string_view op, const fs::path&, const fs::path&) {
    return op == "write";
  };
  // The first F1 wrote the manual before the browser failed. It has to go, so that the second F1
  // finds it missing and can't write it again, which leads to the other sentence.
  fs::remove(game / "manual.html");
  app->key_pressed(Key::of(KeyCode::F1), {}, KeyPress::Fresh, now);
  app->answer_manual_request(*updates, now);
  EXPECT_EQ(spoken_with_interrupt(),
            (std::vector<std::string>{
                "The manual couldn't be opened. It's the file manual.html in the game's folder: "
                "open it in your web browser.",
                "The manual, manual.html, is missing from the game's folder, and it couldn't be "
                "put back. It comes with the game from tinbrawl.example/game."}));
  EXPECT_EQ(platform->opened.size(), 1u);  // nothing to open the second time
}

TEST_F(UpdateServicesTest, OnZonixTheManualIsNeverOpened) {
  const auto updates = services(true);
  // The services refuse by themselves, without the app. The F1 press below then shows that the
  // manual isn't written or spoken of either.
  EXPECT_FALSE(updates->open_manual(game / "manual.html"));
  start_quietly(true);
  app->key_pressed(Key::of(KeyCode::F1), {}, KeyPress::Fresh, now);
  app->answer_manual_request(*updates, now);
  EXPECT_TRUE(platform->opened.empty());
  EXPECT_TRUE(speech.said.empty());
  EXPECT_FALSE(fs::exists(game / "manual.html"));
}

TEST_F(UpdateServicesTest, WorkersAnswerThroughTheInbox) {
  const std::string digest(64, 'e');
  // Any request but the one for update.txt gets an empty ProcessRun, not one made by finished. The
  // download further down reports that as a website it couldn't reach.
  platform->runner.answer = [&digest](const FakeRunner::Call& call) {
    if (call.program != "/found/curl" ||
        call.arguments.back() != "https://tinbrawl.example/game/update.txt")
      return ProcessRun{};
    return finished(0,
                    "Tinbrawl update information\nVersion: 0.4.2\nZip: p.zip\nSize: 3\n"
                    "SHA-256: " +
                        digest + "\n\n");
  };
  const auto updates = services();
  updates->launcher().start_update_check(CheckKind::Asked);
  updates->launcher().start_update_check(CheckKind::Automatic);
  updates->wait_for_workers();
  const WorkerInbox inbox = updates->inbox();
  std::vector<CheckKind> kinds;
  // inbox() hands out one message per call and an empty optional when none is left. std::get
  // throws on a message or outcome of another type, which fails the test.
  while (const std::optional<WorkerMessage> message = inbox()) {
    const auto& result = std::get<CheckResult>(*message);
    kinds.push_back(result.kind);
    const auto& newer = std::get<check_outcome::NewerVersion>(result.outcome);
    EXPECT_EQ(newer.info.version, "0.4.2");
  }
  // The two checks may finish in either order, so the kinds are sorted before they are compared.
  // Automatic comes before Asked in the enumeration.
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<CheckKind>{CheckKind::Automatic, CheckKind::Asked}));

  UpdateInfo info;
  info.file_name = "p.zip";
  updates->launcher().start_download(info);
  updates->wait_for_workers();
  const std::optional<WorkerMessage> message = inbox();
  ASSERT_TRUE(message);
  const auto& failure =
      std::get<install_outcome::Failure>(std::get<InstallFinished>(*message).outcome);
  EXPECT_EQ(failure.text,
            "Couldn't reach the game's website. Check your internet connection and try again.");
  EXPECT_FALSE(inbox());
}

TEST_F(UpdateServicesTest, AKeyedBuildChecksUpdateTxtWithThePlatformsVerifier) {
  const std::string update =
      "Tinbrawl update information\nVersion: 0.4\nZip: p.zip\nSize: 3\n"
      "SHA-256: " +
      std::string(64, 'e') + "\n\n";
  // The signature was made for another text, which doesn't matter here because the platform's
  // verifier answers as told. It must still parse, as must the key, or the check would refuse the
  // update before asking the verifier.
  platform->runner.answer = [&update](const FakeRunner::Call& call) {
    if (call.arguments.back() == "https://tinbrawl.example/game/update.txt")
      return finished(0, update);
    if (call.arguments.back() == "https://tinbrawl.example/game/update.txt.sig")
      return finished(0, std::string(testing_support::SIGNATURE_0_3_1));
    return ProcessRun{};
  };
  const auto updates = std::make_unique<UpdateServices>(
      platform, UpdateServicesSetup{.website = "https://tinbrawl.example/game",
                                    .on_zonix = false,
                                    .update_folder = {},
                                    .update_key = std::string(testing_support::OWNER_KEY)});
  const WorkerInbox inbox = updates->inbox();
  // Runs one check to its end and takes its message, so the inbox is empty again for the next
  // call.
  const auto outcome = [&] {
    updates->launcher().start_update_check(CheckKind::Asked);
    updates->wait_for_workers();
    return std::get<CheckResult>(inbox().value()).outcome;
  };
  EXPECT_TRUE(std::holds_alternative<check_outcome::NewerVersion>(outcome()));
  // The verifier must get the whole of update.txt as it was fetched, since a signature covers the
  // exact bytes.
  EXPECT_EQ(platform->verifier.messages, std::vector<std::string>{update});
  platform->verifier.valid = false;
  EXPECT_EQ(std::get<check_outcome::Failure>(outcome()).text,
            "The signature of the update on the game's website doesn't match, so it wasn't used.");
}

TEST_F(UpdateServicesTest, APlatformFolderHoldsTheUpdatesButTheManualNamesTheWebsite) {
  const auto updates = services(false, "https://tinbrawl.example/game/", "linux");
  EXPECT_EQ(updates->website(), "https://tinbrawl.example/game");
  // The slash at the end of the website is dropped before the folder is joined on, so there is no
  // double slash. website() leaves the folder out, as players are told that address.
  EXPECT_EQ(updates->update_address(), "https://tinbrawl.example/game/linux");
  EXPECT_EQ(updates->website_setting(), WebsiteSetting::Given);
  updates->launcher().start_update_check(CheckKind::Asked);
  UpdateInfo info;
  info.file_name = "p.tar.gz";
  updates->launcher().start_download(info);
  updates->wait_for_workers();
  // The runner keeps the calls of both workers under its lock.
  std::vector<std::string> addresses;
  // With no answer set, each run gives an empty ProcessRun, so the download fails at its first
  // address and tries the other. That makes two requests, and the check adds a third. They are
  // sorted because the workers may run in either order.
  for (const FakeRunner::Call& call : platform->runner.calls)
    addresses.push_back(call.arguments.back());
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(addresses,
            (std::vector<std::string>{
                "https://tinbrawl.example/game/linux/download.php?f=p.tar.gz&from=update",
                "https://tinbrawl.example/game/linux/p.tar.gz",
                "https://tinbrawl.example/game/linux/update.txt"}));
}

TEST_F(UpdateServicesTest, WithoutAWebsiteNothingIsFetchedAndNoPlaceholderIsNamed) {
  const auto updates = services(false, "", "linux");
  EXPECT_EQ(updates->website_setting(), WebsiteSetting::None);
  // With no website the folder is not used on its own: the address stays empty and doesn't become
  // "/linux".
  EXPECT_EQ(updates->update_address(), "");
  updates->launcher().start_update_check(CheckKind::Asked);
  updates->launcher().start_download(UpdateInfo{"0.4", "p.zip", std::string(64, 'e'), "", 3});
  updates->wait_for_workers();
  EXPECT_TRUE(platform->runner.calls.empty());
  const WorkerInbox inbox = updates->inbox();
  // The messages are taken without sorting, so this counts on the check's answer coming before the
  // download's, in the order they were started.
  const std::optional<WorkerMessage> check = inbox();
  ASSERT_TRUE(check);
  EXPECT_EQ(std::get<check_outcome::Failure>(std::get<CheckResult>(*check).outcome).text,
            "This copy of Tinbrawl has no website to check for new versions.");
  const std::optional<WorkerMessage> download = inbox();
  ASSERT_TRUE(download);
  EXPECT_EQ(std::get<install_outcome::Failure>(std::get<InstallFinished>(*download).outcome).text,
            "This copy of Tinbrawl has no website to check for new versions.");

  start_quietly();
  platform->files.fails = [](std::string_view op, const fs::path&, const fs::path&) {
    return op == "write";
  };
  app->key_pressed(Key::of(KeyCode::F1), {}, KeyPress::Fresh, now);
  app->answer_manual_request(*updates, now);
  EXPECT_EQ(spoken_with_interrupt(),
            std::vector<std::string>{
                "The manual, manual.html, is missing from the game's folder, and it couldn't be "
                "put back. It comes in the game's download, so unpacking that again brings it "
                "back."});
}

TEST_F(UpdateServicesTest, TheFinishedUpdateStartsTheNewProgram) {
  const auto updates = services();
  start_quietly();
  // Without a finished update there is no restart pending, and the call must do nothing.
  updates->restart_if_pending(app->pending_restart);
  EXPECT_TRUE(platform->started.empty());
  // The program's own path, whatever its folder is called, reaches the platform unchanged.
  for (const fs::path& folder : {fs::path(u8"Games"), fs::path(u8"Zo\u00EB \u65E5\u672C")}) {
    platform->started.clear();
    const fs::path program = game.path() / folder / "tinbrawl";
    // The outcome goes the app's way: the message is taken in, services(now) acts on it, and
    // pending_restart then holds the path. The program need not exist, as the platform just
    // records the start.
    app->worker_message(InstallFinished{install_outcome::Restart{program}}, now);
    app->services(now);
    updates->restart_if_pending(app->pending_restart);
    ASSERT_EQ(platform->started.size(), 1u);
    // Comparing native() checks the path's own characters, so a name such as the second one, with
    // letters outside ASCII, can't have been changed by a conversion on the way.
    EXPECT_EQ(platform->started[0].native(), program.native());
  }
}

TEST_F(UpdateServicesTest, StartUpCleanUpRemovesTheStagingFolderButNotOnZonix) {
  write_file_at(game / "update in progress" / "update.zip", "half");
  // This runs first, while the folder is still there. The second call, on the same folder, then
  // shows that the on_zonix setting alone held the removal back.
  services(true)->clean_up_earlier_update();
  EXPECT_TRUE(fs::exists(game / "update in progress"));
  services()->clean_up_earlier_update();
  EXPECT_FALSE(fs::exists(game / "update in progress"));
}

}  // namespace
}  // namespace tinbrawl
