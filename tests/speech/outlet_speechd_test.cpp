#include "speech/outlet_speechd.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "speech/outlet_espeak.h"
#include "speech/recording_outlets.h"
#include "speech/speech.h"

extern char** environ;

// libspeechd 0.11 leaks the text of its autospawn error every time a connection fails. The leak
// report's stack ends inside GLib, which nothing of ours uses but libspeechd.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\n";
}

namespace tinbrawl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- The reconnection rule, with the connection scripted ----

struct ConnectionScript {
  bool reachable = true;  // whether the next open succeeds
  bool alive = true;      // whether the open connection still has its server
  int opens = 0;
  CallLog calls;
};

class ScriptedConnection final : public SpeechdConnection {
 public:
  explicit ScriptedConnection(ConnectionScript& script) : script_(script) {}
  bool is_open() override { return script_.alive; }
  void say(std::string_view text) override { script_.calls.push_back("say " + std::string(text)); }
  void cancel() override { script_.calls.push_back("cancel"); }

 private:
  ConnectionScript& script_;
};

SpeechdConnect scripted_connect(ConnectionScript& script) {
  return [&script]() -> std::unique_ptr<SpeechdConnection> {
    ++script.opens;
    if (!script.reachable)
      return nullptr;
    script.alive = true;
    return std::make_unique<ScriptedConnection>(script);
  };
}

TEST(SpeechdOutlet, OpensOnFirstUseAndKeepsTheConnection) {
  ConnectionScript script;
  FakeClock clock;
  SpeechdOutlet outlet(clock, scripted_connect(script));
  EXPECT_EQ(script.opens, 0) << "nothing happens before the first message";
  for (const double now : {0.0, 0.1, 5.0, 60.0}) {
    clock.now = now;
    EXPECT_TRUE(outlet.test_if_running()) << now;
  }
  EXPECT_EQ(script.opens, 1);
}

TEST(SpeechdOutlet, ServerIsLookedForAtMostOnceEveryThreeSeconds) {
  struct Step {
    double now;
    bool reachable;
    bool alive;  // the open connection's server, when there is one
    bool running;
    int opens;  // opens so far
  };
  const Step steps[] = {
      {0.0, false, true, false, 1},    // nobody there
      {1.0, true, true, false, 1},     // there now, but too soon to look
      {2.999, true, true, false, 1},   //
      {3.0, true, true, true, 2},      // found
      {4.0, true, false, false, 2},    // lost one second after the last open: wait
      {5.999, true, false, false, 2},  //
      {6.0, true, true, true, 3},      // reopened
      {20.0, false, false, false, 4},  // lost long after the last open: looked for at once
      {22.0, true, true, false, 4},    //
      {23.0, true, true, true, 5},     //
  };
  ConnectionScript script;
  FakeClock clock;
  SpeechdOutlet outlet(clock, scripted_connect(script));
  for (const Step& step : steps) {
    clock.now = step.now;
    script.reachable = step.reachable;
    script.alive = step.alive;
    EXPECT_EQ(outlet.test_if_running(), step.running) << "at " << step.now;
    EXPECT_EQ(script.opens, step.opens) << "at " << step.now;
  }
}

TEST(SpeechdOutlet, SpeaksAndCancelsThroughTheOpenConnectionOnly) {
  ConnectionScript script;
  script.reachable = false;
  FakeClock clock;
  SpeechdOutlet outlet(clock, scripted_connect(script));
  EXPECT_FALSE(outlet.test_if_running());
  outlet.speak_text("nobody listens");
  outlet.cancel_speech();
  EXPECT_THAT(script.calls, IsEmpty());

  script.reachable = true;
  clock.now = 3.0;
  ASSERT_TRUE(outlet.test_if_running());
  outlet.speak_text("one");
  outlet.cancel_speech();
  outlet.speak_text("two");
  EXPECT_THAT(script.calls, ElementsAre("say one", "cancel", "say two"));
}

// ---- A real speech-dispatcher of our own ----

// Runs a private speech-dispatcher on a socket in a fresh folder, with the espeak-ng output module
// and libao's null driver, so it synthesises real speech without a sound card. It logs every
// command it receives, which is what these tests read.
class SpeechServer {
 public:
  SpeechServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tinbrawl-speechd-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
      return;
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "conf" / "modules");
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "runtime");
    write(dir_ / "conf" / "speechd.conf",
          "AudioOutputMethod \"libao\"\n"
          "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
          "DefaultModule espeak-ng\n");
    write(dir_ / "conf" / "modules" / "espeak-ng.conf", "");
    write(dir_ / "home" / ".libao", "default_driver=null\n");
  }
  ~SpeechServer() {
    stop();
    if (!dir_.empty())
      std::filesystem::remove_all(dir_);
  }
  SpeechServer(const SpeechServer&) = delete;
  SpeechServer& operator=(const SpeechServer&) = delete;

  std::string socket_path() const { return dir_ / "speechd.sock"; }

  // Starts the server and waits until it takes connections.
  bool start() {
    if (dir_.empty() || pid_ > 0)
      return false;
    ++runs_;
    log_dir_ = dir_ / ("log" + std::to_string(runs_));
    std::filesystem::create_directories(log_dir_);
    std::vector<std::string> arguments = {"speech-dispatcher",
                                          "-s",
                                          "-l",
                                          "5",
                                          "-L",
                                          log_dir_,
                                          "-c",
                                          "unix_socket",
                                          "-S",
                                          socket_path(),
                                          "-C",
                                          dir_ / "conf",
                                          "-P",
                                          log_dir_ / "speechd.pid",
                                          "-t",
                                          "60"};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view variable = *entry;
      if (variable.starts_with("HOME=") || variable.starts_with("XDG_RUNTIME_DIR=") ||
          variable.starts_with("SPEECHD_ADDRESS=")) {
        continue;
      }
      environment.emplace_back(variable);
    }
    environment.push_back("HOME=" + (dir_ / "home").string());
    environment.push_back("XDG_RUNTIME_DIR=" + (dir_ / "runtime").string());

    const std::string output = log_dir_ / "server.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv = c_strings(arguments);
    std::vector<char*> envp = c_strings(environment);
    const int spawned =
        posix_spawnp(&pid_, "speech-dispatcher", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = 0;
      return false;
    }
    const SpeechdConnect connect = libspeechd_connect(socket_path());
    for (int attempt = 0; attempt < 400; ++attempt) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return false;
      }
      if (connect() != nullptr)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  void stop() {
    if (pid_ <= 0)
      return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

  std::string log() const {
    std::ifstream file(log_dir_ / "speech-dispatcher.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // Where `needle` first shows in this run's log at or after `from`, waiting up to ten seconds
  // for the server to get there.
  std::optional<std::size_t> await_in_log(std::string_view needle, std::size_t from = 0) const {
    for (int attempt = 0; attempt < 500; ++attempt) {
      const std::string text = log();
      const std::size_t found = text.find(needle, from);
      if (found != std::string::npos)
        return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

 private:
  static void write(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  std::filesystem::path dir_;
  std::filesystem::path log_dir_;
  int runs_ = 0;
  pid_t pid_ = 0;
};

// What the server hands its output module for a plain-text message.
std::string synthesised(std::string_view text) {
  return "Command sent to output module: |<speak>" + std::string(text) + "</speak>|";
}

constexpr std::string_view AUDIO_SENT = "speak_queue Sending";

class SpeechdServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.start()) << "speech-dispatcher did not start"; }

  SpeechServer server_;
  FakeClock clock_;
};

TEST_F(SpeechdServerTest, SpeaksThroughTheServer) {
  SpeechdOutlet outlet(clock_, libspeechd_connect(server_.socket_path()));
  ASSERT_TRUE(outlet.test_if_running());
  outlet.speak_text("Tinbrawl <is> ready.");
  const auto sent = server_.await_in_log(synthesised("Tinbrawl &lt;is&gt; ready."));
  ASSERT_TRUE(sent.has_value()) << "angle brackets arrive as text, not markup";
  EXPECT_TRUE(server_.await_in_log(AUDIO_SENT, *sent).has_value()) << "espeak-ng made audio";
}

TEST_F(SpeechdServerTest, InterruptCancelsWhatIsBeingSaidFirst) {
  SpeechdOutlet outlet(clock_, libspeechd_connect(server_.socket_path()));
  ASSERT_TRUE(outlet.test_if_running());
  outlet.speak_text("A long sentence that is still being spoken when the next one comes.");
  outlet.cancel_speech();
  outlet.speak_text("Cut in.");
  const auto second = server_.await_in_log(synthesised("Cut in."));
  ASSERT_TRUE(second.has_value());
  const std::string log = server_.log();
  const std::size_t first = log.find("Queueing message |A long sentence");
  const std::size_t cancel = log.find("CANCEL SELF");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(cancel, std::string::npos);
  EXPECT_LT(first, cancel);
  EXPECT_LT(cancel, *second);
}

TEST_F(SpeechdServerTest, TextCannotEndTheMessageEarly) {
  SpeechdOutlet outlet(clock_, libspeechd_connect(server_.socket_path()));
  ASSERT_TRUE(outlet.test_if_running());
  // A line holding only a dot ends a message in the server's protocol.
  outlet.speak_text(std::string("Dots\r\n.\r\nQUIT\0 stay text.", 25));
  EXPECT_TRUE(server_.await_in_log("Queueing message |Dots\r\n.\r\nQUIT stay text.| with priority")
                  .has_value())
      << "one whole message, NUL left out";
  outlet.speak_text("Still connected.");
  EXPECT_TRUE(server_.await_in_log(synthesised("Still connected.")).has_value());
}

TEST_F(SpeechdServerTest, VanishedServerDoesNotKillTheProgram) {
  const std::unique_ptr<SpeechdConnection> connection = libspeechd_connect(server_.socket_path())();
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(connection->is_open());
  server_.stop();
  EXPECT_FALSE(connection->is_open());
  // Without SIGPIPE held back, writing to the dead socket would end this test program here.
  connection->say("into the void");
  connection->cancel();
  connection->say("and again");
  EXPECT_FALSE(connection->is_open());
}

TEST_F(SpeechdServerTest, RouterFallsBackToEspeakAndReturnsWhenTheServerDoes) {
  std::vector<std::int16_t> espeak_samples;
  SpeechOutlets outlets;
  outlets.screen_reader =
      std::make_unique<SpeechdOutlet>(clock_, libspeechd_connect(server_.socket_path()));
  outlets.system_voice = EspeakOutlet::to_buffer([&](std::span<const std::int16_t> samples) {
    espeak_samples.insert(espeak_samples.end(), samples.begin(), samples.end());
  });
  Speech speech(std::move(outlets), clock_);

  speech.say("Through the server.", false);
  speech.flush();
  EXPECT_FALSE(speech.last_outlet_was_system_voice());
  EXPECT_TRUE(server_.await_in_log(synthesised("Through the server.")).has_value());
  EXPECT_THAT(espeak_samples, IsEmpty());

  server_.stop();
  clock_.now = 0.5;
  speech.say("Through espeak.", true);
  speech.flush();
  EXPECT_TRUE(speech.last_outlet_was_system_voice());
  EXPECT_FALSE(espeak_samples.empty());

  ASSERT_TRUE(server_.start());
  clock_.now = 2.9;
  speech.say("Still espeak.", false);
  speech.flush();
  EXPECT_TRUE(speech.last_outlet_was_system_voice())
      << "the server is looked for again only at 3 s";

  clock_.now = 3.0;
  speech.say("Back on the server.", false);
  speech.flush();
  EXPECT_FALSE(speech.last_outlet_was_system_voice());
  EXPECT_TRUE(server_.await_in_log(synthesised("Back on the server.")).has_value());
}

TEST(SpeechdUnreachable, NoServerMeansNotRunning) {
  FakeClock clock;
  SpeechdOutlet outlet(clock, libspeechd_connect("/nonexistent/tinbrawl/speechd.sock"));
  EXPECT_FALSE(outlet.test_if_running());
  clock.now = 3.0;
  EXPECT_FALSE(outlet.test_if_running());
}

}  // namespace
}  // namespace tinbrawl
