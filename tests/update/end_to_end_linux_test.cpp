// The updater for real: curl and bsdtar through posix_spawn, against a loopback web server that
// the test starts itself, installing into a temporary game folder with a stand-in program.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "front/front.h"
#include "sha256/sha256.h"
#include "signing_fixture.h"
#include "text/utf8_path.h"
#include "update/check.h"
#include "update/fetch.h"
#include "update/install.h"
#include "update/platform_linux.h"
#include "update/update_services.h"
#include "update_fixture.h"

// POSIX leaves the declaration of environ to the program. It stands outside the namespaces so that
// it names the C library's variable, which is handed to posix_spawn to give the server this
// process's environment.
extern char** environ;

namespace tinbrawl {
namespace {

using testing_support::FaultyFileSystem;
using testing_support::snapshot;
using testing_support::write_file_at;
namespace fs = std::filesystem;

// A new program as the updater needs it: it answers its check mode, and says "new" when run.
const std::string NEW_PROGRAM = "#!/bin/sh\n[ \"$1\" = " + std::string(CHECK_MODE_ARGUMENT) +
                                " ] && { echo '" + std::string(CHECK_MODE_ANSWER) +
                                "'; exit 0; }\necho new\n";

// One sentence serves for each way of not reaching the site: a missing page, a refused connection,
// no curl and a download that stalls.
constexpr std::string_view NO_WEBSITE =
    "Couldn't reach the game's website. Check your internet connection and try again.";

// python3's http.server on 127.0.0.1 and a free port, serving `root`; stopped with the test.
class LoopbackSite {
 public:
  // Starts the server and learns its port from a file the server writes. That file and the request
  // log lie beside the served folder, not in it. The wait is at most 1000 times 20 ms, or 20 s; if
  // the spawn fails or no port comes, port_ stays 0, running() is false and the fixture's SetUp
  // ends the test there.
  explicit LoopbackSite(const fs::path& root)
      : port_file_(root.parent_path() / "port"), log_file_(root.parent_path() / "requests.log") {
    const std::vector<std::string> arguments = {"/usr/bin/python3", TEST_SERVER, root.string(),
                                                port_file_.string(), log_file_.string()};
    // posix_spawn wants char pointers that are not const and a null pointer at the end. They point
    // into the strings of `arguments`, which therefore has to outlive the spawn.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A failed spawn returns an error number and leaves pid_ unspecified, so it is set back to -1,
    // the value on which the wait, running() and the destructor know that there is no process.
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    // Waiting for the server to listen; how long it takes is not what is tested.
    for (int i = 0; i < 1000 && pid_ > 0 && !fs::exists(port_file_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(port_file_);
    in >> port_;
  }
  // The waitpid after the signal reaps the server, so it has ended and leaves no zombie by the
  // time the destructor returns.
  ~LoopbackSite() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  // A copy would signal and wait for the same process a second time.
  LoopbackSite(const LoopbackSite&) = delete;
  LoopbackSite& operator=(const LoopbackSite&) = delete;

  bool running() const { return pid_ > 0 && port_ > 0; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/site"; }
  // Reads the log afresh at each call. A line is the path with its query and then the status, for
  // example "/site/update.txt 200", so tests can compare both what was asked for and in which
  // order.
  std::vector<std::string> requests() const {
    std::vector<std::string> lines;
    std::ifstream in(log_file_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  fs::path port_file_;
  fs::path log_file_;
  pid_t pid_ = -1;
  int port_ = 0;
};

class EndToEnd : public ::testing::Test {
 protected:
  // Declared before `site`, so destroyed after it: the server has been stopped before the folder
  // it serves goes.
  TempFolder base;
  // The server's root is "www", one level up, which is why address() ends in "/site" and the
  // logged paths begin with it.
  fs::path site_folder = base / "www" / "site";
  fs::path game = base / "Game";
  fs::path program = game / "tinbrawl";
  LinuxUpdatePlatform platform;
  std::unique_ptr<LoopbackSite> site;
  int packages = 0;

  // Lays out an old game whose files have known contents, which the tests compare after an
  // install. The assertion about the server ends SetUp early and keeps the test's body from
  // running without a site.
  void SetUp() override {
    fs::create_directories(site_folder / "php");
    site = std::make_unique<LoopbackSite>(base / "www");
    ASSERT_TRUE(site->running()) << "the test server did not start";
    write_file_at(program, "#!/bin/sh\necho old\n");
    fs::permissions(program, fs::perms::owner_all);
    write_file_at(game / "README.txt", "old readme");
    write_file_at(game / "sounds.dat", "old sounds");
    write_file_at(game / "My saves" / "Settings.txt", "Tinbrawl settings\n");
  }

  // Gathers the real runner, file system, curl and tar for the updater. The environment holds
  // plain pointers, so the platform and a file system passed in must outlive it. `program` is
  // copied at the call: a test that moves the program has to do so first. No update key is set
  // here; the test of signatures adds one to its own environment.
  UpdateEnvironment environment(FileSystem* files = nullptr) {
    UpdateEnvironment e;
    e.website = site->address();
    e.runner = &platform.process_runner();
    e.files = files ? files : &platform.file_system();
    e.curl = platform.find_program("curl");
    e.tar = platform.tar_program();
    e.program_path = program;
    e.new_program = NewProgramRule::SameName;
    return e;
  }

  // A zip archive of these files, made by bsdtar.
  std::string zip(const std::map<std::string, std::string>& files) {
    // The counter gives each package a folder of its own, so files of an earlier package in the
    // same test don't end up in this one.
    const fs::path folder = base / ("package " + std::to_string(++packages));
    std::vector<std::string> arguments = {
        "--format", "zip", "-cf", utf8_path(folder / "p.zip"), "-C", utf8_path(folder / "content")};
    // bsdtar is given the top-level names instead of ".", so the entries read
    // "Tinbrawl/README.txt" without a leading "./". A set, because three files under Tinbrawl must
    // give that folder once, not three times.
    std::set<std::string> top;
    for (const auto& [name, bytes] : files) {
      write_file_at(folder / "content" / name, bytes);
      top.insert(fs::path(name).begin()->string());
    }
    arguments.insert(arguments.end(), top.begin(), top.end());
    EXPECT_TRUE(platform.process_runner().run(platform.tar_program(), arguments, 1000).succeeded());
    return read_bytes(folder / "p.zip");
  }

  // A tar archive (bsdtar reads it whatever the name) of a folder that `fill` makes, so that it
  // can hold what a zip cannot: pipes, devices, second names.
  std::string tar_of(const std::function<void(const fs::path& content)>& fill) {
    // Takes its folder number from the same counter as zip(). Only "Tinbrawl" is packed, so `fill`
    // has to make that folder under `content`; whatever it puts beside it stays out of the
    // archive.
    const fs::path folder = base / ("package " + std::to_string(++packages));
    fs::create_directories(folder / "content");
    fill(folder / "content");
    const std::vector<std::string> arguments = {
        "--format", "pax", "-cf", utf8_path(folder / "p.tar"), "-C", utf8_path(folder / "content"),
        "Tinbrawl"};
    EXPECT_TRUE(platform.process_runner().run(platform.tar_program(), arguments, 1000).succeeded());
    return read_bytes(folder / "p.tar");
  }

  // Chosen against the files of SetUp to cover three cases: README.txt is replaced, manual.html is
  // new to the folder, and sounds.dat is not in the package and has to stay as it was.
  std::string new_package() {
    return zip({{"Tinbrawl/tinbrawl", NEW_PROGRAM},
                {"Tinbrawl/README.txt", "new readme"},
                {"Tinbrawl/manual.html", "<p>new manual</p>"}});
  }

  // Puts the package on the site (through download.php or beside it) and announces it.
  UpdateInfo publish(const std::string& name, const std::string& package, bool through_php,
                     const std::string& version = "0.4.0") {
    // A package in "php" is what download.php serves. Put beside the site instead, download.php
    // answers 404 and the updater has to fall back to the plain address.
    write_file_at((through_php ? site_folder / "php" : site_folder) / name, package);
    // The returned information matches what is announced, apart from the notes, which it leaves
    // out. Tests change this copy to make it disagree with the package that the site really
    // serves.
    UpdateInfo info;
    info.version = version;
    info.file_name = name;
    info.size = package.size();
    info.sha256 = hex_digits(sha256(package));
    // Written with a UTF-8 byte order mark and CRLF line ends, so each check through publish()
    // also shows that the reader copes with them. The notes are expected back as "What's new."
    // with a plain newline.
    write_file_at(site_folder / "update.txt",
                  "\xEF\xBB\xBFTinbrawl update information\r\nVersion: " + version +
                      "\r\nZip: " + name + "\r\nSize: " + std::to_string(info.size) +
                      "\r\nSHA-256: " + info.sha256 + "\r\n\r\nWhat's new.\r\n");
    return info;
  }

  static std::string failure_of(const InstallFinished& finished) {
    const auto* failure = std::get_if<install_outcome::Failure>(&finished.outcome);
    return failure ? failure->text : "(no failure)";
  }
};

TEST_F(EndToEnd, TheCheckFindsTheNewVersion) {
  publish("Tinbrawl 0.4.zip", new_package(), true);
  const CheckOutcome outcome = check_for_update(environment());
  const auto* newer = std::get_if<check_outcome::NewerVersion>(&outcome);
  ASSERT_TRUE(newer);
  EXPECT_EQ(newer->info.version, "0.4.0");
  EXPECT_EQ(newer->info.file_name, "Tinbrawl 0.4.zip");
  EXPECT_EQ(newer->info.notes, "What's new.\n");
  // One request and no more: without an update key the check doesn't ask for a signature.
  EXPECT_EQ(site->requests(), std::vector<std::string>{"/site/update.txt 200"});

  // The same version as the running game, now on the same site, so the change of outcome comes
  // from the version alone.
  publish("Tinbrawl 0.3.zip", new_package(), true, "0.3.0");
  EXPECT_TRUE(
      std::holds_alternative<check_outcome::NoNewerVersion>(check_for_update(environment())));
}

// Signed update information through curl and OpenSSL: only the owner's signature beside it
// lets it be read.
TEST_F(EndToEnd, ASignedCheckTakesOnlyTheOwnersSignature) {
  // Adds the owner's key and a verifier to the usual environment. From here on a check also
  // fetches update.txt.sig and reads the update only when the signature fits the bytes that were
  // served.
  UpdateEnvironment signed_check = environment();
  signed_check.update_key = testing_support::OWNER_KEY;
  signed_check.verifier = platform.signature_verifier();
  const auto outcome_with = [&](const std::string& update, std::optional<std::string_view> sig) {
    write_file_at(site_folder / "update.txt", update);
    // The signature of the call before is removed first, so that nullopt really means there is
    // none. An empty view is another case: it leaves a signature file that holds just a newline.
    fs::remove(site_folder / "update.txt.sig");
    if (sig)
      write_file_at(site_folder / "update.txt.sig", std::string(*sig) + "\n");
    return check_for_update(signed_check);
  };
  const std::string update = testing_support::signed_update_file("0.3.1");
  const CheckOutcome good = outcome_with(update, testing_support::SIGNATURE_0_3_1);
  ASSERT_TRUE(std::holds_alternative<check_outcome::NewerVersion>(good));
  // The update comes first and its signature second. This has to be compared before the next call,
  // because the log keeps growing.
  EXPECT_EQ(site->requests(),
            (std::vector<std::string>{"/site/update.txt 200", "/site/update.txt.sig 200"}));
  EXPECT_TRUE(std::holds_alternative<check_outcome::NoNewerVersion>(outcome_with(
      testing_support::signed_update_file("0.3.0"), testing_support::SIGNATURE_0_3_0)));

  const auto failure = [](const CheckOutcome& outcome) {
    const auto* failed = std::get_if<check_outcome::Failure>(&outcome);
    return failed ? failed->text : "(no failure)";
  };
  // No signature file at all gets a sentence of its own, different from that for a signature that
  // doesn't fit.
  EXPECT_EQ(failure(outcome_with(update, std::nullopt)),
            "The update on the game's website isn't signed by the game's makers, so it wasn't "
            "used.");
  EXPECT_EQ(site->requests().back(), "/site/update.txt.sig 404");
  // Three ways not to fit: a signature that is not the owner's, the owner's signature over a text
  // that has since gained one space, and a signature file with nothing in it.
  for (const auto& [changed, sig] : {std::pair{update, testing_support::OTHER_SIGNATURE_0_3_1},
                                     std::pair{update + " ", testing_support::SIGNATURE_0_3_1},
                                     std::pair{update, std::string_view()}})
    EXPECT_EQ(failure(outcome_with(changed, sig)),
              "The signature of the update on the game's website doesn't match, so it wasn't "
              "used.");
}

TEST_F(EndToEnd, CheckFailures) {
  // The page arrives with success, so curl is content and it is the reading that fails. The player
  // hears a different sentence from the one for a site that can't be reached.
  write_file_at(site_folder / "update.txt", "<html>Welcome!</html>\n");
  EXPECT_EQ(std::get<check_outcome::Failure>(check_for_update(environment())).text,
            "The game's website answered, but its update information couldn't be read. Please "
            "try again later.");

  // Three causes behind one sentence: a page that doesn't exist, a port where no server is
  // expected to listen, and no curl program to run.
  UpdateEnvironment missing_page = environment();
  missing_page.website += "/nothing-here";
  UpdateEnvironment no_server = environment();
  no_server.website = "http://127.0.0.1:1";
  UpdateEnvironment no_curl = environment();
  no_curl.curl.reset();
  for (const UpdateEnvironment& e : {missing_page, no_server, no_curl})
    EXPECT_EQ(std::get<check_outcome::Failure>(check_for_update(e)).text, NO_WEBSITE);
}

TEST_F(EndToEnd, AnAnswerPastTheLimitFailsEvenWithoutALengthGiven) {
  // The server streams 1.5 MB for ".../endless" with no Content-Length, which curl's own
  // --max-filesize lets through; the runner's limit stops it.
  UpdateEnvironment e = environment();
  // Both fetches ask for the same address, so the second shows that the server does deliver the
  // whole body and that the first failed because of the smaller limit.
  const std::optional<std::string> body = fetch(e, CHECK_LIMITS, site->address() + "/endless");
  EXPECT_FALSE(body);
  EXPECT_TRUE(fetch(e, DOWNLOAD_LIMITS, site->address() + "/endless"));
}

// Sets an environment variable for as long as it lives.
class EnvironmentSetting {
 public:
  // The old value is copied before setenv, which may invalidate the pointer that getenv gave. The
  // name is kept as a bare pointer, so it has to outlive this object, as a string literal does.
  EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    setenv(name, value.c_str(), 1);
  }
  // A variable that was not set before is removed instead of being set to an empty text, since
  // programs can tell the two apart.
  ~EnvironmentSetting() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A configuration file in the player's home that would send every answer into a file of its
// choosing and turn off certificate checks: curl obeys it unless told not to read it.
TEST_F(EndToEnd, ThePlayersCurlConfigurationIsNeverRead) {
  publish("Tinbrawl 0.4.zip", new_package(), true);
  const fs::path home = base / "home";
  const fs::path diverted = base / "diverted.txt";
  write_file_at(home / ".curlrc", "output = \"" + diverted.string() + "\"\ninsecure\n");
  const EnvironmentSetting home_setting("HOME", home.string());
  // curl looks for its configuration under XDG_CONFIG_HOME as well as HOME. Pointing both at the
  // test's folder makes the planted file the one that is found, whatever the account running the
  // test has.
  const EnvironmentSetting config_setting("XDG_CONFIG_HOME", home.string());

  // The file works: plain curl writes the answer where it says.
  const ProcessRun plain = platform.process_runner().run(
      *platform.find_program("curl"), {"-s", site->address() + "/update.txt"}, 1'000'000);
  // Without this control the test would also pass if curl never found the planted file. Plain curl
  // has to print nothing and write the diverted file, which is then removed so that its return
  // would show.
  ASSERT_TRUE(plain.succeeded());
  ASSERT_EQ(plain.output, "");
  ASSERT_TRUE(fs::exists(diverted));
  fs::remove(diverted);

  const CheckOutcome outcome = check_for_update(environment());
  EXPECT_TRUE(std::holds_alternative<check_outcome::NewerVersion>(outcome));
  // The package is published again just for its UpdateInfo. The install that follows runs the
  // download's curl, which has to ignore the configuration just as the check's did.
  const UpdateInfo info = publish("Tinbrawl 0.4.zip", new_package(), true);
  EXPECT_TRUE(std::holds_alternative<install_outcome::Restart>(
      download_and_install(info, environment()).outcome));
  EXPECT_FALSE(fs::exists(diverted));
}

// The website's pages that never finish: 1000 bytes announced, then one a second, or ten and no
// more. Each ends in about 30 s with the network sentence, without trying the second address;
// the two run side by side, each under a deadline that ends its curl if it overruns.
TEST_F(EndToEnd, AStalledDownloadEndsWithinAMinuteWithTheNetworkSentence) {
  const struct {
    const char* what;
    std::string name;
  } cases[] = {{"one byte a second", "trickle-0.zip"}, {"a stall after 10 bytes", "stall-10.zip"}};
  struct Outcome {
    std::string text;
    double seconds = 0;
  };
  // Kept outside the tasks so that this thread can end a curl that overruns. Each download has a
  // control of its own, so stopping one leaves the other alone.
  std::vector<std::shared_ptr<ProcessControl>> controls;
  std::vector<std::future<Outcome>> outcomes;
  for (const auto& c : cases) {
    UpdateInfo info;
    info.version = "0.4.0";
    info.file_name = c.name;
    info.size = 1000;
    info.sha256 = std::string(64, '0');
    auto control = std::make_shared<ProcessControl>();
    controls.push_back(control);
    UpdateEnvironment e = environment();
    // The task works on copies of the environment and the information, because the loop goes on
    // while it runs. It is mutable so that its copy of the environment can point to a runner
    // living in the task itself.
    outcomes.push_back(std::async(std::launch::async, [e, info, control, this]() mutable {
      ControlledRunner runner(platform.process_runner(), *control);
      e.runner = &runner;
      const auto start = std::chrono::steady_clock::now();
      const std::string text = failure_of(download_and_install(info, e));
      return Outcome{
          text, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    }));
  }
  for (size_t i = 0; i < outcomes.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // After 90 s stop() ends the curl, so that get() returns instead of waiting for good. The
    // check of stopped() below then reports the overrun.
    if (outcomes[i].wait_for(std::chrono::seconds(90)) != std::future_status::ready)
      controls[i]->stop();
    const Outcome outcome = outcomes[i].get();
    EXPECT_FALSE(controls[i]->stopped()) << "overran its deadline";
    EXPECT_EQ(outcome.text, NO_WEBSITE);
    // The lower bound shows that the stall was waited for and that the download didn't fail at
    // once for some other reason. The upper bound leaves no room for a second wait of about 30 s
    // at another address.
    EXPECT_GE(outcome.seconds, 25.0);
    EXPECT_LT(outcome.seconds, 60.0);
  }
  std::vector<std::string> requests = site->requests();
  // The two downloads run at the same time, so their requests can be logged in either order.
  // Sorting puts "stall" before "trickle". Two lines in all mean that neither download tried the
  // package's second address.
  std::sort(requests.begin(), requests.end());
  EXPECT_EQ(requests,
            (std::vector<std::string>{"/site/download.php?f=stall-10.zip&from=update 200",
                                      "/site/download.php?f=trickle-0.zip&from=update 200"}));
}

// True while some process runs curl for this address.
bool curl_runs_for(const std::string& address) {
  // Under /proc a process's cmdline holds its arguments with zero bytes between them, so "curl"
  // and the address are looked for separately. Entries that are not processes have no such file
  // and read as empty. The address holds this server's port, which keeps curls for other servers
  // out of the count.
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "cmdline");
    std::string command((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (command.find("curl") != std::string::npos && command.find(address) != std::string::npos)
      return true;
  }
  return false;
}

// The download as the game runs it, through the update services: the progress counts what has
// arrived, and both the player's stop and the game closing end curl at once.
TEST_F(EndToEnd, AStoppedDownloadOrAClosingGameEndsCurlAtOnce) {
  for (const bool game_closes : {false, true}) {
    SCOPED_TRACE(game_closes ? "the game closes" : "the player stops it");
    // The package on the site is empty, but the size is set to 1000. With 5 bytes received that
    // makes 0.5 percent, which the sentence below has to give as 0.
    UpdateInfo info = publish("trickle-5.zip", "", true);
    info.size = 1000;
    const auto before = snapshot(game);
    auto services = std::make_unique<UpdateServices>(
        std::make_shared<LinuxUpdatePlatform>(), UpdateServicesSetup{site->address(), false, {}});
    services->launcher().start_download(info);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<DownloadProgress> progress;
    // Asks every 20 ms, while the server adds about a byte a second, so the moment at which 5
    // bytes are in is not missed. If the 20 s run out first, the assertions below fail.
    while (std::chrono::steady_clock::now() < deadline &&
           !((progress = services->launcher().download_progress()) && progress->received == 5))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->received, 5u);
    EXPECT_EQ(download_progress_sentence(*progress), "Downloading, 0 percent.");
    // curl has to be seen running now, or finding none after the stop would prove nothing.
    ASSERT_TRUE(curl_runs_for(site->address()));

    const auto stopped_at = std::chrono::steady_clock::now();
    WorkerInbox inbox = services->inbox();
    // Destroying the services is what a closing game does. For the player's stop they stay alive,
    // and wait_for_workers makes sure that the worker's message is in the inbox before it is read
    // below.
    if (game_closes) {
      services.reset();
    } else {
      services->launcher().stop_download();
      services->wait_for_workers();
    }
    // Watches for up to 10 s although 5 s is the limit checked below, so a slow end shows up as a
    // failed time instead of leaving the test waiting.
    while (curl_runs_for(site->address()) &&
           std::chrono::steady_clock::now() - stopped_at < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(curl_runs_for(site->address()));
    EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, std::chrono::seconds(5));
    if (!game_closes) {
      // A stop comes back as an outcome of its own, not as a failure, so the game can tell it from
      // a download that went wrong.
      const std::optional<WorkerMessage> message = inbox();
      ASSERT_TRUE(message);
      const auto* finished = std::get_if<InstallFinished>(&*message);
      ASSERT_TRUE(finished);
      EXPECT_TRUE(std::holds_alternative<install_outcome::Stopped>(finished->outcome));
    }
    EXPECT_EQ(snapshot(game), before);
  }
}

TEST_F(EndToEnd, DownloadAndInstallThroughTheDownloadPage) {
  const UpdateInfo info = publish("Tinbrawl 0.4.zip", new_package(), true);
  const InstallFinished finished = download_and_install(info, environment());
  const auto* restart = std::get_if<install_outcome::Restart>(&finished.outcome);
  ASSERT_TRUE(restart) << failure_of(finished);
  EXPECT_EQ(restart->program_path, program);
  // The space in the name goes out as %20. A single request shows that the second address is left
  // alone when the first one answers.
  EXPECT_EQ(site->requests(),
            std::vector<std::string>{"/site/download.php?f=Tinbrawl%200.4.zip&from=update 200"});
  EXPECT_EQ(read_bytes(program), NEW_PROGRAM);
  // The replaced program is kept as "tinbrawl.old" beside the new one, so there is something to go
  // back to until the new program has confirmed its start.
  EXPECT_EQ(read_bytes(game / "tinbrawl.old"), "#!/bin/sh\necho old\n");
  EXPECT_EQ(read_bytes(game / "README.txt"), "new readme");
  EXPECT_EQ(read_bytes(game / "manual.html"), "<p>new manual</p>");
  EXPECT_EQ(read_bytes(game / "sounds.dat"), "old sounds");
  EXPECT_EQ(read_bytes(game / "My saves" / "Settings.txt"), "Tinbrawl settings\n");
  // The new program runs; its start confirms the update, which removes the staging folder.
  EXPECT_EQ(platform.process_runner().run(program, {}, 100).output, "new\n");
  // The state file holds the stage, the unpacked program's path and the files that the old game
  // didn't have. manual.html is listed because it is new; README.txt was replaced and is not
  // listed.
  EXPECT_EQ(read_bytes(game / "update in progress" / "state.txt"),
            "installed\nunpacked/Tinbrawl/tinbrawl\nmanual.html\n");
  (void)clean_up_earlier_update(
      program, platform.file_system(), [](auto) {}, [](auto) {});
  // The new program here is a script that doesn't confirm anything, so the test calls
  // clean_up_earlier_update itself, as the game does at its start.
  EXPECT_FALSE(fs::exists(game / "update in progress"));
}

TEST_F(EndToEnd, FallsBackToThePackageBesideTheSite) {
  const UpdateInfo info = publish("Tinbrawl-0.4.zip", new_package(), false);
  const InstallFinished finished = download_and_install(info, environment());
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(finished.outcome))
      << failure_of(finished);
  // The 404 from download.php has to come first. Only then is the package asked for beside the
  // site.
  EXPECT_EQ(site->requests(),
            (std::vector<std::string>{"/site/download.php?f=Tinbrawl-0.4.zip&from=update 404",
                                      "/site/Tinbrawl-0.4.zip 200"}));
}

TEST_F(EndToEnd, EveryFailureLeavesTheGameFolderAsItWas) {
  const std::string good = new_package();
  // The first four cases serve a good package and change only what the updater was told about it;
  // the other three serve a bad package with true information. A null `change` marks the latter.
  // The change of digest swaps its first digit for another valid one, so it is still well formed
  // but wrong.
  const struct {
    const char* what;
    std::string package;
    std::function<void(UpdateInfo&)> change;
    const char* text;
  } cases[] = {
      {"one byte short", good, [](UpdateInfo& i) { i.size += 1; },
       "The download didn't arrive whole, or isn't the update the website lists, so it wasn't "
       "used. Please try again later."},
      {"another digest", good, [](UpdateInfo& i) { i.sha256[0] = i.sha256[0] == 'a' ? 'b' : 'a'; },
       "The download didn't arrive whole, or isn't the update the website lists, so it wasn't "
       "used. Please try again later."},
      {"missing package", good, [](UpdateInfo& i) { i.file_name = "gone.zip"; },
       "Couldn't reach the game's website. Check your internet connection and try again."},
      {"unusual name", good, [](UpdateInfo& i) { i.file_name = "../Tinbrawl.zip"; },
       "The website listed an update file with an unusual name, so it wasn't downloaded."},
      {"not a zip", "this is not an archive", nullptr, "The update couldn't be unpacked."},
      {"no program", zip({{"Tinbrawl/README.txt", "readme"}}), nullptr,
       "The update didn't hold the game as expected, so it wasn't used."},
      {"two programs", zip({{"a/tinbrawl", "1"}, {"b/tinbrawl", "2"}}), nullptr,
       "The update didn't hold the game as expected, so it wasn't used."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Published again for each case, so that neither the package nor the information carries over
    // from the one before.
    UpdateInfo info = publish("Tinbrawl.zip", c.package, true);
    if (c.change)
      c.change(info);
    const auto before = snapshot(game);
    EXPECT_EQ(failure_of(download_and_install(info, environment())), c.text);
    EXPECT_EQ(snapshot(game), before);
  }
}

TEST_F(EndToEnd, TheSwapIsRolledBackWhenTheNewProgramCannotBePutInPlace) {
  const UpdateInfo info = publish("Tinbrawl.zip", new_package(), true);
  FaultyFileSystem files;
  // Refuses the new program's rename into place but lets "tinbrawl.old" be renamed to the same
  // path. Without that exception the rollback itself would fail and the old program could not come
  // back.
  files.fails = [this](std::string_view op, const fs::path& from, const fs::path& to) {
    return op == "rename" && to == program && from.filename() != "tinbrawl.old";
  };
  const auto before = snapshot(game);
  EXPECT_EQ(failure_of(download_and_install(info, environment(&files))),
            "The new program file couldn't be put in place.");
  EXPECT_EQ(snapshot(game), before);

  // Now neither way of setting the old program aside works: not the second name, not the rename.
  // The update therefore fails one step earlier, with another sentence, and there is no swap to
  // undo.
  files.fails = [this](std::string_view op, const fs::path& from, const fs::path&) {
    return op == "keep_running_program" || (op == "rename" && from == program);
  };
  EXPECT_EQ(failure_of(download_and_install(info, environment(&files))),
            "The game's program file couldn't be replaced.");
  EXPECT_EQ(snapshot(game), before);
}

// Whatever a package holds besides folders and plain files could reach outside the staging
// folder or block the reader; none of it is ever installed.
TEST_F(EndToEnd, APackageHoldingAnythingButFoldersAndPlainFilesIsRefused) {
  // Lies outside the game folder as the target of a link in a package. Its text is read again
  // after each case to show that nothing was written through the link.
  write_file_at(base / "secret.txt", "outside the game");
  // Puts a good program beside each extra item, so a refusal can only be due to the extra. The
  // inner function holds a copy of `extra`, because it is called after this one has returned.
  const auto with = [](std::function<void(const fs::path&)> extra) {
    return [extra](const fs::path& content) {
      write_file_at(content / "Tinbrawl" / "tinbrawl", NEW_PROGRAM);
      extra(content / "Tinbrawl");
    };
  };
  const struct {
    const char* what;
    std::function<void(const fs::path&)> fill;
  } cases[] = {
      {"a link as the readme", with([this](const fs::path& f) {
         fs::create_symlink(base / "secret.txt", f / "README.txt");
       })},
      {"a link as the manual",
       with([](const fs::path& f) { fs::create_symlink("/etc/hostname", f / "manual.html"); })},
      {"a pipe as the sounds",
       with([](const fs::path& f) { ASSERT_EQ(mkfifo((f / "sounds.dat").c_str(), 0644), 0); })},
      {"a second name of the program",
       with([](const fs::path& f) { fs::create_hard_link(f / "tinbrawl", f / "README.txt"); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The archive is a tar under a .zip name. Its size and digest are true, so the package passes
    // the download's checks and is refused for what it holds.
    const UpdateInfo info = publish("Tinbrawl.zip", tar_of(c.fill), true);
    const auto before = snapshot(game);
    EXPECT_EQ(failure_of(download_and_install(info, environment())),
              "The update didn't hold the game as expected, so it wasn't used.");
    EXPECT_EQ(snapshot(game), before);
    EXPECT_EQ(read_bytes(base / "secret.txt"), "outside the game");
  }
}

// Unpacked as root, tar keeps whatever rights the package gives; the installed program has none
// beyond being run.
TEST_F(EndToEnd, TheInstalledProgramCarriesNoSpecialRights) {
  const std::string package = tar_of([](const fs::path& content) {
    write_file_at(content / "Tinbrawl" / "tinbrawl", NEW_PROGRAM);
    // 07777 sets the set-user-id, set-group-id and sticky bits and lets everybody write, so each
    // of the masks checked below has something that the install must have cleared.
    ASSERT_EQ(chmod((content / "Tinbrawl" / "tinbrawl").c_str(), 07777), 0);
  });
  const UpdateInfo info = publish("Tinbrawl.zip", package, true);
  const InstallFinished finished = download_and_install(info, environment());
  ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(finished.outcome))
      << failure_of(finished);
  struct stat installed {};
  // lstat looks at the entry itself, so a link in the program's place would not pass for its
  // target.
  ASSERT_EQ(lstat(program.c_str(), &installed), 0);
  EXPECT_EQ(installed.st_mode & 07000, 0u) << "set-user-id, set-group-id or sticky";
  EXPECT_EQ(installed.st_mode & 0022, 0u) << "writable by others";
  // The owner's three rights have to survive the clearing, or the game could not be started again.
  EXPECT_EQ(installed.st_mode & 0700, 0700u);
  EXPECT_EQ(platform.process_runner().run(program, {}, 100).output, "new\n");
}

// Runs `work` in a child process and gives how it ended.
int in_child(const std::function<void()>& work) {
  // The child works on a copy of the test's memory: what it changes there, and any expectation
  // that fails in it, never reaches the parent. Results have to come back through a file or the
  // exit status. _exit leaves without running destructors, so the child doesn't stop the server
  // that the parent still needs.
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// A case in a child that must end within the deadline; a hang fails it instead of the run.
int in_child_within(unsigned seconds, const std::function<void()>& work) {
  return in_child([&] {
    // Set in the child, so the parent has no alarm of its own. When the time is up, SIGALRM ends
    // the child by default and ended_well gives false for the status.
    alarm(seconds);
    work();
  });
}

bool ended_well(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// /bin/true asking for a C library that no system has, as a release built against a newer
// library would.
std::string program_missing_a_library() {
  std::string elf = read_bytes("/bin/true");
  // Only one letter changes, so the file keeps its length and its offsets: "libc.so.6" has its c
  // at index 3 and becomes "libq.so.6". The loader then fails to find the library before the
  // program's own code runs. A file without that name is returned unchanged.
  const size_t at = elf.find("libc.so.6");
  if (at != std::string::npos)
    elf[at + 3] = 'q';
  return elf;
}

// Whatever the new program is, it is refused unless it starts here, before anything is
// swapped, and the old program (the game itself, where it is built) still starts.
TEST_F(EndToEnd, AProgramThatCannotStartHereIsRefusedBeforeTheSwap) {
#ifdef GAME_PROGRAM
  // With the real game at hand it takes the old program's place and is asked for its check mode,
  // which ends by itself. Otherwise the fixture's script is run without arguments and says "old".
  fs::copy_file(GAME_PROGRAM, program, fs::copy_options::overwrite_existing);
  // The game checks the sounds beside it: none here rather than the fixture's stand-in text.
  fs::remove(game / "sounds.dat");
  const std::vector<std::string> old_starts = {std::string(CHECK_MODE_ARGUMENT)};
  const std::string old_answer = std::string(CHECK_MODE_ANSWER) + "\n";
#else
  const std::vector<std::string> old_starts;
  const std::string old_answer = "old\n";
#endif
  const std::string not_starting(update_texts::NOT_STARTING);
  const struct {
    const char* what;
    std::function<void(const fs::path& program)> make;
    std::string text;
  } cases[] = {
      {"junk", [](const fs::path& p) { write_file_at(p, "not a program \x01\x02\x03"); },
       not_starting},
      {"a library missing",
       [](const fs::path& p) { write_file_at(p, program_missing_a_library()); }, not_starting},
      {"no check mode", [](const fs::path& p) { write_file_at(p, "#!/bin/sh\necho new\n"); },
       not_starting},
      {"a crash", [](const fs::path& p) { write_file_at(p, "#!/bin/sh\nkill -SEGV $$\n"); },
       not_starting},
      {"a hang", [](const fs::path& p) { write_file_at(p, "#!/bin/sh\nexec sleep 600\n"); },
       not_starting},
      {"10 GB, sparse",
       [](const fs::path& p) {
         // The file begins as a good program, so its size is all that is wrong with it.
         // resize_file extends it with a hole that takes hardly any disk space. The ull suffix
         // keeps 10 << 30 from overflowing an int.
         write_file_at(p, NEW_PROGRAM);
         fs::resize_file(p, 10ull << 30);
       },
       std::string(update_texts::NOT_AS_EXPECTED)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string package = tar_of([&](const fs::path& content) {
      c.make(content / "Tinbrawl" / "tinbrawl");
      // Each file gets the right to be run, junk included, so that a refusal is not merely due to
      // a missing permission.
      fs::permissions(content / "Tinbrawl" / "tinbrawl", fs::perms(0755));
      write_file_at(content / "Tinbrawl" / "README.txt", "new readme");
    });
    const UpdateInfo info = publish("Tinbrawl.zip", package, true);
    const UpdateEnvironment e = environment();
    // The program file is the same file, untouched; everything else byte for byte.
    const auto identity = [this] {
      // The inode and the time of change would give away a program replaced by an equal copy,
      // which comparing bytes alone would miss.
      struct stat file {};
      EXPECT_EQ(lstat(program.c_str(), &file), 0);
      // Read without the program, which may be the whole game.
      std::map<std::string, std::string> rest;
      for (const auto& entry : fs::recursive_directory_iterator(game))
        if (entry.path() != program)
          rest[fs::relative(entry.path(), game).generic_string()] =
              entry.is_directory() ? "/" : read_bytes(entry.path());
      return std::tuple(file.st_ino, file.st_size, file.st_mtim.tv_sec, file.st_mtim.tv_nsec, rest);
    };
    const auto before = identity();
    const fs::path said = base / "said.txt";
    // The install runs in a child because one case hangs. Its sentence comes back through a file,
    // since the parent can't see the child's variables.
    const int status =
        in_child_within(60, [&] { write_bytes(said, failure_of(download_and_install(info, e))); });
    ASSERT_TRUE(ended_well(status)) << status;
    const std::string text = read_bytes(said);
    // NOT_AS_EXPECTED is accepted in each case, because a bad program may already be turned down
    // when the package is looked over, before it is tried.
    EXPECT_TRUE(text == c.text || text == update_texts::NOT_AS_EXPECTED) << text;
    EXPECT_EQ(identity(), before);
    EXPECT_EQ(platform.process_runner().run(program, old_starts, 4096).output, old_answer);
  }
}

// Every file operation of an install is a step; the process is killed at each in turn, then
// the game starts. It finds the old version or the new one whole, and no ".new" file.
TEST_F(EndToEnd, AKillAtEveryStepOfAnInstallLeavesOneVersionWhole) {
  const UpdateInfo info = publish("Tinbrawl.zip",
                                  zip({{"Tinbrawl/tinbrawl", NEW_PROGRAM},
                                       {"Tinbrawl/README.txt", "new readme"},
                                       {"Tinbrawl/sounds.dat", "new sounds"},
                                       {"Tinbrawl/Change log.txt", "new changes"}}),
                                  true);
  // Downloaded once and kept in memory. Each step below then repeats only install_package, so the
  // steps counted are those of the install and no web request is repeated.
  const DownloadResult download = download_package(info, environment());
  ASSERT_TRUE(std::holds_alternative<std::string>(download));
  const std::string package = std::get<std::string>(download);
  // The old program can be set aside under a second name or, where that is refused, by a rename.
  // The two ways have different steps, so each gets a full round of kills.
  for (const bool renames_only : {false, true}) {
    bool finished = false;
    // Each round kills one operation later than the last. Once `step` is past the install's last
    // operation nothing is killed, the child ends well and `finished` ends the loop. The bound of
    // 200 stops an install that never gets that far, which the check after the loop reports.
    for (int step = 1; !finished && step < 200; ++step) {
      SCOPED_TRACE((renames_only ? "renames only, step " : "second name, step ") +
                   std::to_string(step));
      // A round can leave either version behind, so the old game is built anew before each kill.
      fs::remove_all(game);
      write_file_at(program, "#!/bin/sh\necho old\n");
      fs::permissions(program, fs::perms::owner_all);
      write_file_at(game / "README.txt", "old readme");
      write_file_at(game / "sounds.dat", "old sounds");
      FaultyFileSystem files;
      int steps = 0;
      // The count goes up in the child's copy of `steps`, so it starts from 0 in each round
      // although the variable belongs to the parent.
      files.fails = [&](std::string_view op, auto&, auto&) {
        if (++steps == step)
          raise(SIGKILL);
        return renames_only && op == "keep_running_program";
      };
      const UpdateEnvironment e = environment(&files);
      const int status = in_child_within(60, [&] { (void)install_package(package, e); });
      finished = ended_well(status);
      // Two endings are allowed: a finished install or the planned SIGKILL. A hang ends with the
      // alarm's signal instead and fails here.
      ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
      // The next start: the simulator's, which starts up as the game does.
      const fs::path script = base / "start.sim";
      write_file_at(script, "wait 0.1\n");
      ASSERT_TRUE(platform.process_runner()
                      .run(SIM_PROGRAM,
                           {"--website", site->address(), "--game-folder", utf8_path(game),
                            "--saves", utf8_path(game / "My saves"), utf8_path(script)},
                           10'000'000)
                      .succeeded());
      const std::string runs = platform.process_runner().run(program, {}, 100).output;
      ASSERT_TRUE(runs == "old\n" || runs == "new\n") << runs;
      // What the program says decides which version the other files must belong to. A new program
      // beside an old readme, or the reverse, fails.
      const std::string version = runs == "new\n" ? "new" : "old";
      EXPECT_EQ(read_bytes(game / "README.txt"), version + " readme");
      EXPECT_EQ(read_bytes(game / "sounds.dat"), version + " sounds");
      EXPECT_EQ(fs::exists(game / "Change log.txt"), version == "new");
      for (const auto& entry : fs::directory_iterator(game))
        EXPECT_NE(entry.path().extension(), ".new") << entry.path();
      EXPECT_FALSE(fs::exists(game / "update in progress"));
      if (finished) {
        // An install that ran to its end without a kill has to leave the new version, not merely a
        // whole one.
        EXPECT_EQ(version, "new");
      }
    }
    EXPECT_TRUE(finished);
  }
}

// After the swap the old copy starts the new program and waits for it to confirm its start; one
// that does not is ended and the old version comes back, which says so at its start.
TEST_F(EndToEnd, TheNewProgramMustConfirmItsStartOrTheOldOneComesBack) {
  // The part that the three programs share. It answers the check mode, so the install accepts each
  // of them, and only the lines added after it decide how a real start goes.
  const std::string check = "#!/bin/sh\n[ \"$1\" = --check ] && { echo '" +
                            std::string(CHECK_MODE_ANSWER) + "'; exit 0; }\n";
  // To confirm its start a program removes the folder "update in progress", which the first script
  // does itself. The second ends without doing so and the third stays alive without doing so; both
  // must be taken back.
  const struct {
    const char* what;
    std::string program;
    NewProgramStart outcome;
  } cases[] = {
      {"confirms", check + "rm -rf \"$(dirname \"$0\")/update in progress\"\n",
       NewProgramStart::Confirmed},
      {"ends at once", check + "exit 1\n", NewProgramStart::TakenBack},
      {"hangs", check + "exec sleep 600\n", NewProgramStart::TakenBack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(game);
    write_file_at(program, "#!/bin/sh\necho old\n");
    fs::permissions(program, fs::perms::owner_all);
    write_file_at(game / "README.txt", "old readme");
    const UpdateInfo info = publish("Tinbrawl.zip",
                                    zip({{"Tinbrawl/tinbrawl", c.program},
                                         {"Tinbrawl/README.txt", "new readme"},
                                         {"Tinbrawl/Change log.txt", "new changes"}}),
                                    true);
    const fs::path said = base / "outcome.txt";
    const UpdateEnvironment e = environment();
    const int status = in_child_within(60, [&] {
      const InstallFinished finished = download_and_install(info, e);
      // When the install itself fails, its sentence is written in place of the outcome's number,
      // so the comparison in the parent fails and shows the reason.
      if (!std::holds_alternative<install_outcome::Restart>(finished.outcome))
        return write_bytes(said, failure_of(finished));
      const NewProgramStart outcome = start_new_program(
          program, platform.file_system(),
          [this](const fs::path& p) -> std::function<void()> {
            // The function handed back shares ownership of the started program, so the program can
            // still be ended after this one has returned. That is how the hanging script is
            // stopped once its 3 s are over.
            std::shared_ptr<StartedProgram> started = platform.start_followed_program(p);
            return [started] { started->end(); };
          },
          [](auto pause) { std::this_thread::sleep_for(pause); }, std::chrono::seconds(3));
      write_bytes(said, std::to_string(static_cast<int>(outcome)));
    });
    ASSERT_TRUE(ended_well(status)) << status;
    ASSERT_EQ(read_bytes(said), std::to_string(static_cast<int>(c.outcome)));
    const bool back = c.outcome == NewProgramStart::TakenBack;
    EXPECT_EQ(read_bytes(program), back ? "#!/bin/sh\necho old\n" : c.program);
    EXPECT_EQ(read_bytes(game / "README.txt"), back ? "old readme" : "new readme");
    // The change log was not in the old game, so taking the update back has to remove it as well
    // as restore the files that were replaced.
    EXPECT_EQ(fs::exists(game / "Change log.txt"), !back);
    // The next start says what happened, once.
    EXPECT_EQ(taken_back_notice(program, platform.file_system()),
              back ? std::optional<std::string>(update_texts::ROLLED_BACK) : std::nullopt);
    (void)clean_up_earlier_update(
        program, platform.file_system(), [](auto) {}, [](auto) {});
    EXPECT_FALSE(fs::exists(game / "update in progress"));
    // The notice rests on the state in the staging folder. With that cleaned up, a second start
    // has nothing left to say.
    EXPECT_EQ(taken_back_notice(program, platform.file_system()), std::nullopt);
  }
}

// Packages of older releases hold the game's files at the top; newer Linux archives in one
// folder named for the game and version. Both update.
TEST_F(EndToEnd, BothPackageLayoutsInstall) {
  for (const std::string top : {"", "Tinbrawl-0.4.0/"}) {
    SCOPED_TRACE(top.empty() ? "flat" : top);
    fs::remove_all(game);
    write_file_at(program, "#!/bin/sh\necho old\n");
    const fs::path folder = base / ("layout " + std::to_string(++packages));
    // With an empty `top` the files lie straight in "content" and "." is packed. Otherwise they
    // lie in the named folder, which tar is given without its last slash: "Tinbrawl-0.4.0/"
    // becomes "Tinbrawl-0.4.0".
    write_file_at(folder / "content" / top / "tinbrawl", NEW_PROGRAM);
    fs::permissions(folder / "content" / top / "tinbrawl", fs::perms(0755));
    write_file_at(folder / "content" / top / "README.txt", "new readme");
    const ProcessRun made = platform.process_runner().run(
        platform.tar_program(),
        {"-czf", utf8_path(folder / "p.tar.gz"), "-C", utf8_path(folder / "content"),
         top.empty() ? "." : top.substr(0, top.size() - 1)},
        1000);
    ASSERT_TRUE(made.succeeded());
    const UpdateInfo info =
        publish("Tinbrawl-0.4.0-linux.tar.gz", read_bytes(folder / "p.tar.gz"), true);
    const InstallFinished finished = download_and_install(info, environment());
    ASSERT_TRUE(std::holds_alternative<install_outcome::Restart>(finished.outcome))
        << failure_of(finished);
    EXPECT_EQ(platform.process_runner().run(program, {}, 100).output, "new\n");
    EXPECT_EQ(read_bytes(game / "README.txt"), "new readme");
  }
}

// A mount namespace of the child's own with a small disk at `folder`: as root, or through a user
// namespace where the system allows one. False when neither works.
bool own_small_disk(const fs::path& folder, const std::string& size) {
  // Both ids are read before unshare. Inside a new user namespace they are unmapped at first and
  // would come back as the overflow id.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWNS) != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return false;
    // Without extra rights the kernel takes a gid_map only after "deny" has been written to
    // setgroups, so this order has to stay. Each map holds the id inside, the id outside and a
    // count: "1000 1000 1" keeps user 1000 as itself.
    write_bytes("/proc/self/setgroups", "deny");
    write_bytes("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
    write_bytes("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
  }
  // Makes the mounts private all the way down, so that the small disk mounted next doesn't spread
  // to the rest of the system. It goes away with the child's namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return false;
  fs::create_directories(folder);
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

// A real full disk: the update says so and keeps the offer; once space is freed it installs.
TEST_F(EndToEnd, AFullDiskSaysSoAndFreeingSpaceLetsTheUpdateIn) {
  // 20 MiB of zeros pack into a small archive but unpack to full size. The disk has 64 MiB, of
  // which the filler takes 40: the 24 left have room for one copy of sounds.dat but not for two.
  // Without the filler there is room for both.
  const UpdateInfo info = publish("Tinbrawl.zip",
                                  zip({{"Tinbrawl/tinbrawl", NEW_PROGRAM},
                                       {"Tinbrawl/README.txt", "new readme"},
                                       {"Tinbrawl/sounds.dat", std::string(20 << 20, '\0')}}),
                                  true);
  const DownloadResult download = download_package(info, environment());
  ASSERT_TRUE(std::holds_alternative<std::string>(download));
  const std::string package = std::get<std::string>(download);
  const fs::path disk = base / "small disk";
  const fs::path result = base / "result.txt";
  const int status = in_child_within(120, [&] {
    if (!own_small_disk(disk, "64m"))
      return write_bytes(result, "no disk");
    // Changes only the child's copy of the fixture. It has to come before environment(), which
    // copies the path.
    program = disk / "Game" / "tinbrawl";
    write_file_at(program, "#!/bin/sh\necho old\n");
    fs::permissions(program, fs::perms::owner_all);
    write_file_at(disk / "Game" / "README.txt", "old readme");
    write_file_at(disk / "filler", std::string(40 << 20, 'f'));
    const auto before = snapshot(disk / "Game");
    const UpdateEnvironment e = environment();
    // An expectation that fails in the child would go unseen, so the problems are gathered as
    // text. The parent wants to read "ok" and otherwise shows what went wrong.
    std::string said;
    const InstallResult full = install_package(package, e);
    const auto* refused = std::get_if<install_outcome::Failure>(&full);
    // The offer has to be kept as well as the right sentence given, since the player can free some
    // space and try the same update again.
    if (!refused || refused->text != update_texts::NO_SPACE || refused->offer != UpdateOffer::Kept)
      said += "full: " + (refused ? refused->text : std::string("installed")) + "; ";
    if (snapshot(disk / "Game") != before)
      said += "the full disk changed the game folder; ";
    fs::remove(disk / "filler");
    const InstallResult freed = install_package(package, e);
    if (!std::holds_alternative<install_outcome::Restart>(freed))
      said += "freed: " + std::get<install_outcome::Failure>(freed).text;
    else if (read_bytes(program) != NEW_PROGRAM)
      said += "freed: the program is not the new one";
    write_bytes(result, said.empty() ? "ok" : said);
  });
  ASSERT_TRUE(ended_well(status)) << status;
  // Checked after the child's status, so a child that crashed still fails the test and only a
  // refused mount skips it.
  if (read_bytes(result) == "no disk")
    GTEST_SKIP() << "this system lets no process mount a small disk of its own";
  EXPECT_EQ(read_bytes(result), "ok");
}

// A real short write: the file size limit cuts the copy of sounds.dat, as a full disk would.
TEST_F(EndToEnd, ACopyCutShortByTheDiskLeavesTheOldFileWhole) {
  const std::string sounds(200'000, 's');
  const std::string package = zip({{"Tinbrawl/tinbrawl", NEW_PROGRAM},
                                   {"Tinbrawl/README.txt", "new readme"},
                                   {"Tinbrawl/sounds.dat", sounds}});
  // The limit is set just before the real writer writes the copy of sounds.dat.
  FaultyFileSystem files;
  files.fails = [](std::string_view op, const fs::path& path, const fs::path&) {
    // Runs in the child at the moment this copy is about to be written, so the unpacking before it
    // had no limit. Of the 200,000 bytes no more than 100,000 can be written.
    if (op == "write" && path.filename() == "sounds.dat.new") {
      const rlimit limit{100'000, 100'000};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // No fault is faked: the real write goes ahead and meets the limit by itself.
    return false;
  };
  const UpdateInfo info = publish("Tinbrawl.zip", package, true);
  const UpdateEnvironment e = environment(&files);
  const fs::path said = base / "said.txt";
  const int status = in_child([&] {
    // Passing the limit raises SIGXFSZ, which would end the process. Ignored, it lets the write
    // fail with an error that the updater has to deal with.
    signal(SIGXFSZ, SIG_IGN);
    write_bytes(said, failure_of(download_and_install(info, e)));
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_bytes(said), "The update couldn't be saved in the game's folder.");
  EXPECT_EQ(read_bytes(game / "sounds.dat"), "old sounds");
  EXPECT_EQ(read_bytes(program), "#!/bin/sh\necho old\n");
  EXPECT_FALSE(fs::exists(game / "sounds.dat.new"));
  EXPECT_FALSE(fs::exists(game / "update in progress"));
}

// The process killed just before the new program is renamed into place, then started again.
TEST_F(EndToEnd, AKillBeforeTheNewProgramIsInPlaceLeavesAProgramFile) {
  const UpdateInfo info = publish("Tinbrawl.zip", new_package(), true);
  for (const bool renames_only : {false, true}) {
    SCOPED_TRACE(renames_only ? "renames only" : "second name");
    FaultyFileSystem files;
    files.fails = [renames_only](std::string_view op, auto&, auto&) {
      return renames_only && op == "keep_running_program";
    };
    // Kills at the last moment before something is renamed onto the program's path, when the old
    // program has already been set aside and the new one is not yet there.
    files.before_rename = [this](const fs::path&, const fs::path& to) {
      if (to == program)
        raise(SIGKILL);
    };
    const UpdateEnvironment e = environment(&files);
    const int status = in_child([&] { (void)download_and_install(info, e); });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // With a second name the old program also kept its own name, so the file is still there. With
    // renames only it has been moved away, and the clean-up below has to bring it back before
    // anything can be run.
    EXPECT_EQ(fs::exists(program), !renames_only);
    (void)clean_up_earlier_update(
        program, platform.file_system(), [](auto) {}, [](auto) {});
    EXPECT_EQ(platform.process_runner().run(program, {}, 100).output, "old\n");
    EXPECT_FALSE(fs::exists(game / "update in progress"));
  }
}

TEST_F(EndToEnd, ACopyInABuildFolderIsNeverReplaced) {
  const UpdateInfo info = publish("Tinbrawl.zip", new_package(), true);
  // The path is moved before environment() copies it. The snapshot is of "Target", two levels
  // above the program, so a staging folder left beside the program or one level higher would show.
  program = base / "Target" / "debug" / "tinbrawl";
  write_file_at(program, "built");
  const auto before = snapshot(base / "Target");
  EXPECT_EQ(failure_of(download_and_install(info, environment())),
            "This copy runs from the game's build folder, so it can't be updated. To test "
            "updating, copy it into a folder of its own.");
  EXPECT_EQ(snapshot(base / "Target"), before);
}

// The simulator with --website: the whole road from the check to the restart.
class SimulatorEndToEnd : public EndToEnd {
 protected:
  std::vector<std::string> run_sim(const std::string& script,
                                   const std::vector<std::string>& environment_settings = {}) {
    const fs::path script_file = base / "script.sim";
    write_file_at(script_file, script);
    std::vector<std::string> arguments = environment_settings;
    // The arguments go to env, which takes NAME=value settings up to the first word without an
    // equals sign. They must therefore stand before the simulator's path, and they hold for that
    // one run only.
    arguments.insert(arguments.end(),
                     {SIM_PROGRAM, "--website", site->address(), "--game-folder", utf8_path(game),
                      "--saves", utf8_path(game / "My saves"), utf8_path(script_file)});
    const ProcessRun run = platform.process_runner().run("/usr/bin/env", arguments, 10'000'000);
    EXPECT_TRUE(run.succeeded());
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Compares whole lines, the simulated time included, so a message that comes a tick later counts
  // as absent. mentions() looks for a part of a line and suits checks that something was not said
  // at all.
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

// The wait lets the check's answer arrive, at 0.020 s in the script below, because the update's
// item is in the menu only after that. Five Downs then lead from item 1 to item 6 of 7.
constexpr std::string_view TO_UPDATE_ITEM =
    "wait 0.1\ntap Down\ntap Down\ntap Down\ntap Down\ntap Down\n";

TEST_F(SimulatorEndToEnd, ChecksAnnouncesDownloadsInstallsAndRestarts) {
  publish("Tinbrawl 0.4.zip", new_package(), true);
  write_file_at(game / "update in progress" / "update.zip", "left by an earlier update");
  // The 4 s are simulated time. The install is announced at 0.120 s and the restart follows 3 s
  // later, at 3.120 s, so a much shorter wait would end the script before it.
  const auto lines = run_sim(std::string(TO_UPDATE_ITEM) + "tap Enter\nwait 4\n");
  EXPECT_TRUE(has(lines, "t=0.000 request update_check"));
  EXPECT_TRUE(has(lines,
                  "t=0.020 say \"A new version is out: Beta 0.4. To get it, pick Update to "
                  "Beta 0.4 in the main menu.\""));
  EXPECT_TRUE(has(lines, "t=0.100 say! \"Update to Beta 0.4, 6 of 7\""));
  EXPECT_TRUE(has(lines, "t=0.100 say! \"Downloading the update. This can take a few minutes.\""));
  EXPECT_TRUE(has(lines, "t=0.100 request download"));
  EXPECT_TRUE(has(lines, "t=0.120 say! \"The update is in place. Tinbrawl starts again now.\""));
  EXPECT_TRUE(has(lines, "t=3.120 request restart"));
  EXPECT_EQ(read_bytes(program), NEW_PROGRAM);
  EXPECT_EQ(read_bytes(game / "README.txt"), "new readme");
  // The simulator starts no program, so the update waits for its start to confirm it.
  EXPECT_EQ(read_bytes(game / "update in progress" / "state.txt").rfind("installed\n", 0), 0u);
  // Left by an earlier update with no state beside it, so it must be swept away and not taken for
  // a part of this one.
  EXPECT_FALSE(fs::exists(game / "update in progress" / "update.zip"));
}

// An update whose program did not start was taken back by the old copy: the next start says so
// once, after the greeting.
TEST_F(SimulatorEndToEnd, TheStartAfterAnUpdateWasTakenBackSaysSoOnce) {
  write_file_at(game / "update in progress" / "state.txt", "taken back\n\n");
  const std::string notice = "t=0.000 say \"" + std::string(update_texts::ROLLED_BACK) + "\"";
  const auto lines = run_sim("wait 0.1\n");
  const auto greeting = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("t=0.000 say \"Tinbrawl, Beta 0.3. Main menu.");
  });
  ASSERT_NE(greeting, lines.end());
  // The search starts at the greeting, so a notice spoken before it would not be found.
  EXPECT_NE(std::find(greeting, lines.end(), notice), lines.end());
  EXPECT_FALSE(fs::exists(game / "update in progress"));
  // The first start removed the staging folder and the state in it, so a second start over the
  // same game folder has nothing to repeat.
  EXPECT_FALSE(has(run_sim("wait 0.1\n"), notice));
}

TEST_F(SimulatorEndToEnd, AFailedDownloadIsSpokenAndTheMainMenuComesBack) {
  UpdateInfo info = publish("Tinbrawl 0.4.zip", new_package(), true);
  // The listed size no longer matches what is served.
  write_file_at(site_folder / "php" / "Tinbrawl 0.4.zip", new_package() + "extra");
  const auto before = snapshot(game);
  const auto lines = run_sim(std::string(TO_UPDATE_ITEM) + "tap Enter\nwait 1\n");
  EXPECT_TRUE(has(lines,
                  "t=0.120 say! \"The download didn't arrive whole, or isn't the update the "
                  "website lists, so it wasn't used. Please try again later.\""));
  // Still seven items, so the update stays in the menu after the failure.
  EXPECT_TRUE(has(lines, "t=0.120 say \"Main menu. New game, 1 of 7\""));
  EXPECT_FALSE(mentions(lines, "request restart"));
  auto after = snapshot(game);
  EXPECT_EQ(after, before);
}

// Escape while the website trickles: the player hears it, the main menu comes back on the update,
// which is still offered, and curl is gone before the next tick.
TEST_F(SimulatorEndToEnd, EscapeStopsTheDownloadAndKeepsTheOffer) {
  UpdateInfo info = publish("trickle-0.zip", "", true);
  // The announced size is the trickle's.
  write_file_at(site_folder / "update.txt",
                "Tinbrawl update information\nVersion: 0.4.0\nZip: trickle-0.zip\nSize: 1000\n"
                "SHA-256: " +
                    info.sha256 + "\n\nWhat's new.\n");
  // Taken after the site is ready and before the simulator starts, so that whatever a stopped
  // download leaves in the game folder shows in the comparison at the end.
  const auto before = snapshot(game);
  const auto start = std::chrono::steady_clock::now();
  const auto lines =
      run_sim(std::string(TO_UPDATE_ITEM) + "tap Enter\ntap Escape\nwait 1\ntap Down\n");
  // Real time, unlike the times in the lines: 1000 bytes at one a second would take over a quarter
  // of an hour, so ending within 20 s shows that the download was cut off.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(has(lines, "t=0.100 request download"));
  EXPECT_TRUE(has(lines, "t=0.100 play menu_back pan=0.00 vol=0.70 pitch=1.00 delay=0.00"));
  EXPECT_TRUE(has(lines, "t=0.100 request stop_download"));
  EXPECT_TRUE(has(lines, "t=0.100 say! \"Download stopped.\""));
  EXPECT_TRUE(has(lines, "t=0.100 say \"Main menu. Update to Beta 0.4, 6 of 7\""));
  // One Down from item 6 reaches Quit, which shows that the menu really stood on the update and
  // didn't just say so.
  EXPECT_TRUE(has(lines, "t=1.100 say! \"Quit, 7 of 7\""));
  EXPECT_FALSE(mentions(lines, "Couldn't reach"));
  EXPECT_FALSE(curl_runs_for(site->address()));
  EXPECT_EQ(snapshot(game), before);
}

TEST_F(SimulatorEndToEnd, ZonixTurnsOffTheManualAndUpdatesOnlyForTheDigitOne) {
  publish("Tinbrawl 0.4.zip", new_package(), true);
  const std::string script = "tap F1\nwait 0.1\n";
  // The spaces around the digit are ignored. The menu has five items here against seven when an
  // update is offered, and F1 neither asks for the manual nor writes it.
  const auto zonix = run_sim(script, {"ZONIX= 1 "});
  EXPECT_TRUE(has(zonix, "t=0.000 say \"Tinbrawl, Beta 0.3. Main menu. New game, 1 of 5\""));
  EXPECT_FALSE(mentions(zonix, "request"));
  EXPECT_FALSE(mentions(zonix, "new version"));
  EXPECT_FALSE(fs::exists(game / "manual.html"));

  for (const char* value : {"ZONIX=true", "ZONIX=01", "ZONIX="}) {
    SCOPED_TRACE(value);
    // The manual written by the pass before is removed, so finding it at the end shows that this
    // run made it.
    fs::remove(game / "manual.html");
    const auto lines = run_sim(script, {value});
    EXPECT_TRUE(has(lines, "t=0.000 request update_check"));
    EXPECT_TRUE(has(lines, "t=0.000 request manual"));
    EXPECT_TRUE(has(lines, "t=0.000 say! \"Opening the manual in your web browser.\""));
    EXPECT_TRUE(mentions(lines, "A new version is out: Beta 0.4."));
    EXPECT_TRUE(fs::exists(game / "manual.html"));
  }
}

}  // namespace
}  // namespace tinbrawl
