/*
 * Tests the speech-dispatcher outlet at growing distance from the real thing: first over a
 * scripted connection, then with a recorded open function, then against a server that withholds or
 * garbles its answers, and last against a private speech-dispatcher process. Tests post requests
 * from their own thread, and the outlet's speech thread carries them out on a SpeechdConnection,
 * so a test calls wait_until_idle before it reads what that thread did. Outlet and router take the
 * time from a FakeClock that moves when a test sets it, so retry and stall limits pass without
 * real waiting. Real time serves for deadlines, polling and measuring how long a call blocks.
 */
#include "speech/outlet_speechd.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "speech/outlet_espeak.h"
#include "speech/recording_outlets.h"
#include "speech/speech.h"
#include "speech/unanswering_server.h"

// POSIX leaves it to the program to declare this; SpeechServer::start copies it to build the
// server's environment.
extern char** environ;

// libspeechd 0.11 leaks the text of its autospawn error every time a connection fails. The leak
// report's stack ends inside GLib, which nothing of ours uses but libspeechd.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer matches this pattern against the module names in a leak's stack, so it covers
  // leaks through GLib in the whole test program.
  return "leak:libglib-2.0.so\n";
}

namespace tinbrawl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- The speech thread, with the connection scripted ----

constexpr auto PATIENCE = std::chrono::seconds(10);

// How the scripted server behaves; read and written from both the test and the speech thread.
class ConnectionScript {
 public:
  std::atomic<bool> reachable{true};  // whether the next open succeeds
  std::atomic<bool> alive{true};      // whether the open connection still has its server
  // Counts attempts, failed ones included, because scripted_connect adds one before it looks at
  // reachable.
  std::atomic<int> opens{0};

  // Runs on whichever thread makes the call, which is the outlet's speech thread in these tests.
  // The call is logged before any waiting, so a held text already stands in the log while it is
  // held.
  void record(std::string call) {
    std::unique_lock lock(mutex_);
    // The whole line is compared, so holding "held" stops "say held" but neither "say held back"
    // nor "cancel".
    const bool hold = holding_text_ && call == "say " + *holding_text_;
    calls_.push_back(std::move(call));
    if (!hold)
      return;
    held_ = true;
    // Wakes await_held; the wait below then gives up the mutex, without which release() could
    // never take it to end the hold.
    changed_.notify_all();
    changed_.wait(lock, [this] { return !holding_text_; });
    held_ = false;
  }

  // say(text) waits inside the call, as libspeechd does for a server that does not answer,
  // until release().
  void hold_on_say(std::string text) {
    // Has to be called before the text is posted, or the speech thread may already be past the
    // check in record().
    const std::lock_guard lock(mutex_);
    holding_text_ = std::move(text);
  }
  // Returns false if no call has been held within PATIENCE, so a text that never arrives fails the
  // test instead of hanging it.
  bool await_held() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, PATIENCE, [this] { return held_; });
  }
  void release() {
    {
      // Clearing holding_text_ is what the wait in record() checks, so it must change under the
      // mutex or the wake-up could be missed.
      const std::lock_guard lock(mutex_);
      holding_text_.reset();
    }
    changed_.notify_all();
  }

  // Leaves the log empty, so a second take shows just the calls made since the first.
  CallLog take_calls() {
    const std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
  }

 private:
  // Guards holding_text_, held_ and calls_; the atomics above are used without it.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string> holding_text_;
  bool held_ = false;
  CallLog calls_;
};

// Stands in for an open libspeechd connection. Asking is_open leaves no trace in the log, so the
// expected call lists hold just texts and cancels.
class ScriptedConnection final : public SpeechdConnection {
 public:
  explicit ScriptedConnection(ConnectionScript& script) : script_(script) {}
  bool is_open() override { return script_.alive; }
  void say(std::string_view text) override { script_.record("say " + std::string(text)); }
  void cancel() override { script_.record("cancel"); }

 private:
  // Not owned: the script must outlive the outlet, which is why the tests declare it first.
  ConnectionScript& script_;
};

SpeechdConnect scripted_connect(ConnectionScript& script) {
  return [&script]() -> std::unique_ptr<SpeechdConnection> {
    // Counted ahead of the reachable check, so an attempt that finds nobody shows up in opens as
    // well.
    ++script.opens;
    if (!script.reachable)
      return nullptr;
    // A fresh connection starts with a living server, even if the script had marked the one before
    // it as lost.
    script.alive = true;
    return std::make_unique<ScriptedConnection>(script);
  };
}

TEST(SpeechdOutlet, OpensWhenMadeAndKeepsTheConnection) {
  ConnectionScript script;
  FakeClock clock;
  SpeechdOutlet outlet(clock, scripted_connect(script));
  EXPECT_EQ(script.opens, 1) << "the first message finds the connection already open";
  for (const double now : {0.0, 0.1, 5.0, 60.0}) {
    clock.now = now;
    EXPECT_TRUE(outlet.test_if_running()) << now;
    // Lets the thread finish whatever the question set off, so that an unwanted second open would
    // be in the count below.
    ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  }
  EXPECT_EQ(script.opens, 1);
}

TEST(SpeechdOutlet, ServerIsLookedForAtMostOnceEveryThreeSecondsWhileMessagesCome) {
  struct Step {
    double now;
    bool reachable;
    // Ignored while nothing is connected, as in the first two steps, where it is true and the
    // outlet still does not run.
    bool alive;  // the open connection's server, when there is one
    bool running;
    int opens;  // opens so far, once the speech thread has done what it was asked
  };
  // The outlet is made at 0 with nobody there.
  const Step steps[] = {
      {1.0, true, true, false, 1},     // there now, but too soon to look
      {2.999, true, true, false, 1},   //
      {3.0, true, true, false, 2},     // looked for; found, for the next message
      {3.001, true, true, true, 2},    //
      {4.0, true, false, false, 2},    // lost one second after the last open: wait
      {5.999, true, false, false, 2},  //
      {6.0, true, true, false, 3},     // reopened
      {6.001, true, true, true, 3},    //
      {20.0, false, false, false, 4},  // lost long after the last open: looked for at once
      {22.0, true, true, false, 4},    //
      {23.0, true, true, false, 5},    //
      {23.001, true, true, true, 5},   //
  };
  ConnectionScript script;
  script.reachable = false;
  FakeClock clock;
  SpeechdOutlet outlet(clock, scripted_connect(script));
  EXPECT_EQ(script.opens, 1);
  // The three seconds run from the last attempt, not from the loss: opened at 3.0 and lost at 4.0,
  // the server is looked for again at 6.0. A failed attempt counts too, so after the one at 20.0
  // nothing happens at 22.0 and the next comes at 23.0.
  for (const Step& step : steps) {
    clock.now = step.now;
    script.reachable = step.reachable;
    script.alive = step.alive;
    ASSERT_TRUE(outlet.wait_until_idle(PATIENCE)) << "the thread has seen the connection";
    EXPECT_EQ(outlet.test_if_running(), step.running) << "at " << step.now;
    // The question itself may have asked the speech thread for an open; this wait gets that open
    // counted before opens is compared.
    ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
    EXPECT_EQ(script.opens, step.opens) << "at " << step.now;
  }
}

TEST(SpeechdOutlet, SpeaksAndCancelsThroughTheOpenConnectionOnly) {
  ConnectionScript script;
  script.reachable = false;
  FakeClock clock;
  SpeechdOutlet outlet(clock, scripted_connect(script));
  EXPECT_FALSE(outlet.test_if_running());
  // Requests made without a connection are dropped, not saved up: the final list below starts with
  // "say one" although this text came earlier.
  outlet.speak_text("nobody listens");
  outlet.cancel_speech();
  ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  EXPECT_THAT(script.take_calls(), IsEmpty());

  script.reachable = true;
  clock.now = 3.0;
  EXPECT_FALSE(outlet.test_if_running()) << "the open happens on the speech thread";
  ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  ASSERT_TRUE(outlet.test_if_running());
  outlet.speak_text("one");
  // "one" must have left the queue before the cancel, since a cancel drops texts that are still
  // waiting and "say one" would then be missing.
  ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  outlet.cancel_speech();
  outlet.speak_text("two");
  ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  EXPECT_THAT(script.take_calls(), ElementsAre("say one", "cancel", "say two"));
}

// While the speech thread waits inside say("held"), the window thread posts `posted` ("say X" or
// "cancel"); then the server answers again.
TEST(SpeechdOutlet, CancelDropsTextsNotYetSentAndGoesFirst) {
  struct Case {
    std::vector<std::string> posted;
    std::vector<std::string> sent;  // after "say held"
  };
  // In the third case the first cancel drops "a" and the second drops "b"; the two cancels reach
  // the server as one, ahead of "c" and "d".
  const Case cases[] = {
      {{"say a", "say b"}, {"say a", "say b"}},
      {{"say a", "say b", "cancel", "say c"}, {"cancel", "say c"}},
      {{"say a", "cancel", "say b", "cancel", "say c", "say d"}, {"cancel", "say c", "say d"}},
      {{"cancel"}, {"cancel"}},
  };
  for (const Case& c : cases) {
    ConnectionScript script;
    FakeClock clock;
    SpeechdOutlet outlet(clock, scripted_connect(script));
    ASSERT_TRUE(outlet.test_if_running());
    // Set before the text is posted, so that the speech thread is sure to stop in it and
    // everything posted afterwards queues up behind it.
    script.hold_on_say("held");
    outlet.speak_text("held");
    ASSERT_TRUE(script.await_held());
    for (const std::string& request : c.posted) {
      // The fake clock stands still, so the held call does not reach the stall limit however long
      // the test really takes, and the outlet goes on reporting that it runs.
      ASSERT_TRUE(outlet.test_if_running());
      if (request == "cancel") {
        outlet.cancel_speech();
      } else {
        // Skips the four characters of "say ", so "say a" posts "a".
        outlet.speak_text(request.substr(4));
      }
    }
    script.release();
    ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
    // The held text was already inside the connection when the rest was posted, so no cancel can
    // take it back.
    std::vector<std::string> expected = {"say held"};
    expected.insert(expected.end(), c.sent.begin(), c.sent.end());
    EXPECT_EQ(script.take_calls(), expected) << testing::PrintToString(c.posted);
  }
}

TEST(SpeechdOutlet, InterruptingMessageThroughTheRouterCancelsBeforeItSpeaks) {
  ConnectionScript script;
  FakeClock clock;
  auto outlet = std::make_unique<SpeechdOutlet>(clock, scripted_connect(script));
  // Moving the unique_ptr into the router leaves the outlet itself in place, so this reference
  // stays good for as long as speech lives.
  SpeechdOutlet& speechd = *outlet;
  SpeechOutlets outlets;
  outlets.screen_reader = std::move(outlet);
  Speech speech(std::move(outlets), clock);

  script.hold_on_say("Being said.");
  speech.say("Being said.", Interrupt::No);
  speech.flush();
  ASSERT_TRUE(script.await_held());
  speech.say("Waiting its turn.", Interrupt::No);
  // The interrupt drops "Waiting its turn.", which is still queued behind the held text, and so
  // that message is absent from the calls below.
  speech.say("Cut in.", Interrupt::Yes);
  speech.say("After it.", Interrupt::No);
  speech.flush();
  // Handing the text to the outlet is enough for this; at this point the server has not yet
  // finished even the first message.
  EXPECT_EQ(speech.last_outlet(), SpeechBackend::ScreenReader);
  script.release();
  ASSERT_TRUE(speechd.wait_until_idle(PATIENCE));
  EXPECT_THAT(script.take_calls(),
              ElementsAre("say Being said.", "cancel", "say Cut in.", "say After it."));
}

TEST(SpeechdOutlet, LastMessagesAreSentBeforeTheOutletGoes) {
  ConnectionScript script;
  FakeClock clock;
  {
    SpeechdOutlet outlet(clock, scripted_connect(script));
    ASSERT_TRUE(outlet.test_if_running());
    // Nothing waits for the queue before the scope ends, so the outlet's destructor has to see
    // both texts sent. Messages given just before the program exits depend on this.
    outlet.speak_text("Tinbrawl is already running.");
    outlet.speak_text("Goodbye.");
  }
  EXPECT_THAT(script.take_calls(), ElementsAre("say Tinbrawl is already running.", "say Goodbye."));
}

// ---- How libspeechd is asked for a connection ----

TEST(LibspeechdConnect, StartsTheDesktopsServerButNeverAPrivateOne) {
  // With no socket path libspeechd may start the server itself (autospawn 1); with a path of our
  // own it must not (autospawn 0).
  struct Case {
    std::optional<std::string> socket_path;
    int autospawn;
  };
  const Case cases[] = {
      {std::nullopt, 1},
      {"/run/tinbrawl-test/speechd.sock", 0},
  };
  for (const Case& c : cases) {
    // Keeps copies of the strings, because the pointers handed to the open function need not
    // outlive the call.
    struct Call {
      std::string client;
      SPDConnectionMode mode;
      std::optional<std::string> socket_path;  // nullopt: the default address
      int autospawn;
    };
    std::vector<Call> calls;
    // Runs on the speech thread and fills calls without a lock; the wait_until_idle below is what
    // makes it safe for the test to read them.
    const SpeechdOpenFunction recording_open =
        [&calls](const char* client_name, const char*, const char*, SPDConnectionMode mode,
                 const SPDConnectionAddress* address, int autospawn,
                 char** error) -> SPDConnection* {
      std::optional<std::string> socket_path;
      if (address != nullptr) {
        EXPECT_EQ(address->method, SPD_METHOD_UNIX_SOCKET);
        socket_path = address->unix_socket_name;
      }
      calls.push_back({client_name, mode, socket_path, autospawn});
      *error = strdup("no server here");  // the leak checker sees whether it is freed
      return nullptr;
    };
    FakeClock clock;
    SpeechdOutlet outlet(clock, libspeechd_connect(c.socket_path, recording_open));
    ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
    EXPECT_FALSE(outlet.test_if_running());
    // The clock has not moved since the failed open, so asking whether the outlet runs must not
    // have led to a second one.
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].client, "tinbrawl");
    EXPECT_EQ(calls[0].mode, SPD_MODE_SINGLE);
    EXPECT_EQ(calls[0].socket_path, c.socket_path);
    EXPECT_EQ(calls[0].autospawn, c.autospawn) << c.socket_path.value_or("default address");
  }
}

// ---- A server that stops answering ----

// The router over the speech-dispatcher outlet and the recording system voice.
struct RouterOnServer {
  // Takes the outlet's address before giving it to the table, since tests still need
  // wait_until_idle on it once the router owns it.
  explicit RouterOnServer(const std::string& socket_path) {
    SpeechOutlets table = rig.outlets({.reader = false, .prism = false, .voice = true});
    auto outlet = std::make_unique<SpeechdOutlet>(rig.clock, libspeechd_connect(socket_path));
    speechd = outlet.get();
    table.screen_reader = std::move(outlet);
    speech.emplace(std::move(table), rig.clock);
  }

  // Says one message at `now` and tells how long the window thread spent in it.
  std::chrono::steady_clock::duration say_at(double now, std::string_view text, bool interrupt) {
    rig.clock.now = now;
    // Measured on the real clock, because the fake one does not advance while a call blocks.
    const auto before = std::chrono::steady_clock::now();
    speech->say(text, interrupt ? Interrupt::Yes : Interrupt::No);
    speech->flush();
    return std::chrono::steady_clock::now() - before;
  }

  // Declared first and so destroyed last: the router and the outlet inside speech still use the
  // rig's clock while they shut down.
  OutletRig rig;
  // Points at the outlet owned by speech; valid until speech is destroyed.
  SpeechdOutlet* speechd = nullptr;
  // Optional because its outlets have to be put together in the constructor body before the router
  // can be made.
  std::optional<Speech> speech;
};

// Far below the stall limit, far above what posting a request costs even on a loaded machine;
// the alternative, waiting for the server, would never end.
constexpr auto AT_ONCE = std::chrono::milliseconds(500);

TEST(SpeechdStalledServer, WindowThreadGoesOnAndTheSystemVoiceTakesOverUntilItAnswers) {
  // Goes quiet at SPEAK, so connecting and the greeting succeed and the router at first finds a
  // working screen reader.
  UnansweringServer server(StopsAnswering::AtSpeak);
  ASSERT_TRUE(server.listening());
  RouterOnServer router(server.socket_path());

  router.say_at(0.0, "First.", false);
  EXPECT_EQ(router.speech->last_outlet(), SpeechBackend::ScreenReader);
  ASSERT_TRUE(server.await_stuck()) << "the speech thread waits for the answer to SPEAK";

  const auto took = router.say_at(0.5, "Second.", false);
  EXPECT_TRUE(server.stuck()) << "the window thread came back while the server held its answer";
  EXPECT_LT(took, AT_ONCE);
  EXPECT_EQ(router.speech->last_outlet(), SpeechBackend::ScreenReader)
      << "a server is trusted for up to the stall limit";
  EXPECT_THAT(router.rig.take_log(), IsEmpty());

  // By the fake clock "First." has now gone unanswered for 1.001 seconds, which is over the stall
  // limit, while the 0.5 seconds at "Second." were not.
  EXPECT_LT(router.say_at(1.001, "Third.", true), AT_ONCE);
  EXPECT_EQ(router.speech->last_outlet(), SpeechBackend::SystemVoice);
  EXPECT_THAT(router.rig.take_log(), ElementsAre("voice.create", "voice.speak! Third."));
  EXPECT_TRUE(server.stuck());

  server.answer_again();
  ASSERT_TRUE(router.speechd->wait_until_idle(PATIENCE));
  router.say_at(1.5, "Fourth.", false);
  EXPECT_EQ(router.speech->last_outlet(), SpeechBackend::ScreenReader) << "the server is back";
  // The system voice is silenced on the way back although "Fourth." does not interrupt, so the two
  // outlets do not talk over each other.
  EXPECT_THAT(router.rig.take_log(), ElementsAre("voice.silence"));
  // The text is sent by the speech thread some time after say_at returns, so the received lines
  // are complete only once it has arrived.
  ASSERT_TRUE(server.await_received("text Fourth."));
  std::vector<std::string> texts_and_cancels;
  for (const std::string& line : server.received()) {
    // Leaves out the other lines of the protocol, such as SPEAK itself, whose number does not
    // matter here.
    if (line.starts_with("text ") || line.starts_with("CANCEL"))
      texts_and_cancels.push_back(line);
  }
  // "Second." waited behind the unanswered SPEAK and is never sent; the late "First." is
  // cancelled the moment the server answers.
  EXPECT_THAT(texts_and_cancels, ElementsAre("text First.", "CANCEL SELF", "text Fourth."));
}

TEST(SpeechdStalledServer, ServerSilentFromTheStartIsNeverWaitedFor) {
  UnansweringServer server(StopsAnswering::AtConnect);
  ASSERT_TRUE(server.listening());
  {
    // Scoped so that router and outlet are destroyed while the server is still stuck; a destructor
    // that waited for the speech thread's answer would hang here.
    RouterOnServer router(server.socket_path());
    ASSERT_TRUE(server.await_stuck()) << "spd_open2 waits for its first answer";
    EXPECT_LT(router.say_at(0.0, "Tinbrawl.", true), AT_ONCE);
    // Five seconds is past the retry interval as well, and even then the window thread must not
    // wait for the open that is still pending.
    EXPECT_LT(router.say_at(5.0, "Main menu.", false), AT_ONCE);
    // The exclamation mark in the log stands for an interrupting message, here "Tinbrawl." but not
    // "Main menu.".
    EXPECT_THAT(router.rig.take_log(),
                ElementsAre("voice.create", "voice.speak! Tinbrawl.", "voice.speak Main menu."));
  }
  EXPECT_TRUE(server.stuck()) << "the router and its outlet went while the server stayed silent";
}

// Answers no speech-dispatcher gives: whatever the server says, the window thread goes on, the
// outlet's thread comes back, and nothing ends the program.
TEST(SpeechdHostileServer, NoAnswerEndsTheGame) {
  const auto to_every_line = [](HostileAnswer answer) -> HostileAnswers {
    return [answer](const std::string&) { return answer; };
  };
  const auto to_line_starting = [](std::string start, HostileAnswer answer) -> HostileAnswers {
    // Captures copies, because the returned function is called long after these parameters are
    // gone.
    return [start, answer](const std::string& line) -> std::optional<HostileAnswer> {
      if (line.starts_with(start))
        return answer;
      // No special answer for other lines, so the exchange can get as far as the line the case is
      // about.
      return std::nullopt;
    };
  };
  std::string endless_list;
  // In the server's protocol a hyphen after the code announces another line and a space marks the
  // last, so these 20000 lines never complete an answer.
  for (int i = 0; i < 20000; ++i) endless_list += "225-" + std::to_string(i) + "\r\n";
  // A true after the text makes the server hang up once it is sent. Texts containing NUL give
  // their length, since a string built from the literal alone would end at the first NUL: "225\0
  // OK\r\n" has 9 bytes.
  const struct {
    const char* why;
    HostileAnswers answers;
  } cases[] = {
      {"junk for every answer", to_every_line({"junk\r\n"})},
      {"an error for every answer", to_every_line({"500 ERR NO\r\n"})},
      {"a hang-up instead of any answer", to_every_line({"", true})},
      {"a hang-up half way into an answer", to_every_line({"2", true})},
      {"an answer that is no number", to_every_line({"abc def\r\n"})},
      {"an answer below 100", to_every_line({"099 OK\r\n"})},
      {"junk at the greeting", to_line_starting("SET SELF", {"2\r\n"})},
      {"NUL bytes and binary junk", to_every_line({std::string("\0\xFF\x01\r\n\0", 6), true})},
      {"SPEAK refused", to_line_starting("SPEAK", {"500 ERR NOT NOW\r\n"})},
      {"a text answered with junk", to_line_starting("text ", {"99\r\n"})},
      {"a text answered with a NUL byte",
       to_line_starting("text ", {std::string("225\0 OK\r\n", 9)})},
      {"a text answered with a megabyte and no line end",
       to_line_starting("text ", {std::string(1 << 20, '2'), true})},
      {"a text answered with a list that never ends",
       to_line_starting("text ", {endless_list, true})},
      {"a cancel answered with junk", to_line_starting("CANCEL", {"\r\n\r\n\r\n"})},
  };
  for (const auto& c : cases) {
    UnansweringServer server(StopsAnswering::Never, c.answers);
    ASSERT_TRUE(server.listening());
    RouterOnServer router(server.socket_path());
    // The first three come close together; 4.0 and 8.0 each lie more than three seconds after the
    // message before, so a connection lost to a bad answer can be tried again.
    const struct {
      double at;
      const char* text;
      bool interrupt;
    } messages[] = {{0.0, "Tinbrawl.", false},
                    {0.2, "Main menu.", false},
                    {0.4, "Quit.", true},
                    {4.0, "Main menu.", false},
                    {8.0, "New game.", true}};
    for (const auto& m : messages) {
      EXPECT_LT(router.say_at(m.at, m.text, m.interrupt), AT_ONCE) << c.why << ": " << m.text;
      EXPECT_TRUE(router.speechd->wait_until_idle(PATIENCE)) << c.why << ": " << m.text;
    }
    // Shows that the client really got through and sent something, without which the case would
    // pass untested.
    EXPECT_FALSE(server.received().empty()) << c.why;
  }
}

// ---- A real speech-dispatcher of our own ----

// Runs a private speech-dispatcher on a socket in a fresh folder, with the espeak-ng output module
// and libao's null driver, so it synthesises real speech without a sound card. It logs every
// command it receives, which is what these tests read.
class SpeechServer {
 public:
  // If no folder can be made, dir_ stays empty; start() then returns false and the destructor
  // removes nothing.
  SpeechServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tinbrawl-speechd-XXXXXX");
    // mkdtemp writes the chosen name over the six X's in place, so pattern holds the real path
    // afterwards.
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
    // libao reads .libao from the home folder, which start() points at this one.
    write(dir_ / "home" / ".libao", "default_driver=null\n");
  }
  ~SpeechServer() {
    // The server must be gone before its folder is removed, as it keeps its socket and logs there.
    stop();
    if (!dir_.empty())
      std::filesystem::remove_all(dir_);
  }
  // A copy would stop the same process and delete the same folder a second time.
  SpeechServer(const SpeechServer&) = delete;
  SpeechServer& operator=(const SpeechServer&) = delete;

  std::string socket_path() const { return dir_ / "speechd.sock"; }

  // Starts the server and waits until it takes connections.
  bool start() {
    if (dir_.empty() || pid_ > 0)
      return false;
    // Each run logs to a folder of its own (log1, log2), so after a restart await_in_log cannot
    // find a line from the run before.
    ++runs_;
    log_dir_ = dir_ / ("log" + std::to_string(runs_));
    std::filesystem::create_directories(log_dir_);
    // -s keeps the server in the foreground, so that the spawned process is the server itself and
    // pid_ can be used to stop it. -l 5 makes the log detailed enough for the tests to find
    // messages in it.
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
      // Removed rather than overridden, because with two entries of the same name the inherited
      // one could win. SPEECHD_ADDRESS gets no replacement; the address comes from the arguments.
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
    // File actions run in the order they were added, so standard output already goes to the file
    // when standard error is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Both arrays point into the string vectors, which must stay unchanged until the spawn is
    // done.
    std::vector<char*> argv = c_strings(arguments);
    std::vector<char*> envp = c_strings(environment);
    const int spawned =
        posix_spawnp(&pid_, "speech-dispatcher", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      // After a failed spawn the content of pid_ is unspecified; zero keeps stop() from signalling
      // some other process.
      pid_ = 0;
      return false;
    }
    const SpeechdConnect connect = libspeechd_connect(socket_path());
    // 400 attempts 25 ms apart allow about ten seconds. If they run out, pid_ stays set so that
    // stop() still ends the process.
    for (int attempt = 0; attempt < 400; ++attempt) {
      int status = 0;
      // Notices a server that quit at startup. waitpid has then reaped it, so its number may be
      // reused and must be forgotten.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return false;
      }
      // The trial connection is closed again at once; its success shows that the socket exists and
      // is answered.
      if (connect() != nullptr)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  void stop() {
    // Makes a second stop harmless, as when the destructor follows a test that stopped the server
    // itself.
    if (pid_ <= 0)
      return;
    // speech-dispatcher sometimes leaves a SIGTERM unanswered while a module is busy.
    kill(pid_, SIGTERM);
    int status = 0;
    // Gives the server about five seconds (200 times 25 ms) to end by itself before it is killed.
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    kill(pid_, SIGKILL);
    // SIGKILL cannot be ignored, so this wait may block; it reaps the process and leaves no
    // zombie.
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

  // Reads the whole file anew each time and gives an empty string while the server has not created
  // it yet.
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
  // The pointers lead into the given strings and end with the null that posix_spawnp expects;
  // changing the vector afterwards would leave them dangling.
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
  // The closing bar makes this match a whole message, not the start of a longer one. Markup
  // characters must be given as the server escapes them, "&lt;" for "<".
  return "Command sent to output module: |<speak>" + std::string(text) + "</speak>|";
}

constexpr std::string_view AUDIO_SENT = "speak_queue Sending";

// GoogleTest makes a new fixture for each test, so each gets its own server and folder. Outlets
// local to a test body are gone before server_ stops.
class SpeechdServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.start()) << "speech-dispatcher did not start"; }

  SpeechServer server_;
  FakeClock clock_;
};

TEST_F(SpeechdServerTest, SpeaksThroughTheServer) {
  SpeechdOutlet outlet(clock_, libspeechd_connect(server_.socket_path()));
  ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  ASSERT_TRUE(outlet.test_if_running());
  outlet.speak_text("Tinbrawl <is> ready.");
  const auto sent = server_.await_in_log(synthesised("Tinbrawl &lt;is&gt; ready."));
  ASSERT_TRUE(sent.has_value()) << "angle brackets arrive as text, not markup";
  // Searches from the message onwards, so audio sent for anything earlier does not count.
  EXPECT_TRUE(server_.await_in_log(AUDIO_SENT, *sent).has_value()) << "espeak-ng made audio";
}

TEST_F(SpeechdServerTest, InterruptCancelsWhatIsBeingSaidFirst) {
  SpeechdOutlet outlet(clock_, libspeechd_connect(server_.socket_path()));
  ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  ASSERT_TRUE(outlet.test_if_running());
  outlet.speak_text("A long sentence that is still being spoken when the next one comes.");
  // Sent, so that the server has something to cut off (a text still waiting here would simply
  // never be sent).
  ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  outlet.cancel_speech();
  outlet.speak_text("Cut in.");
  const auto second = server_.await_in_log(synthesised("Cut in."));
  ASSERT_TRUE(second.has_value());
  // Read after the second text has shown up, so everything the server logged before it is included
  // and the positions can be compared.
  const std::string log = server_.log();
  const std::size_t first = log.find("Queueing message |A long sentence");
  const std::size_t cancel = log.find("CANCEL SELF");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(cancel, std::string::npos);
  EXPECT_LT(first, cancel);
  EXPECT_LT(cancel, *second);
}

// The text's explicit length of 25 takes it past the NUL after QUIT to the end of " stay text.".
TEST_F(SpeechdServerTest, TextCannotEndTheMessageEarly) {
  SpeechdOutlet outlet(clock_, libspeechd_connect(server_.socket_path()));
  ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  ASSERT_TRUE(outlet.test_if_running());
  // A line holding only a dot ends a message in the server's protocol.
  outlet.speak_text(std::string("Dots\r\n.\r\nQUIT\0 stay text.", 25));
  EXPECT_TRUE(server_.await_in_log("Queueing message |Dots\r\n.\r\nQUIT stay text.| with priority")
                  .has_value())
      << "one whole message, NUL left out";
  // Had the dot line ended the message, QUIT would have been run as a command and closed the
  // connection, and this text would not arrive.
  outlet.speak_text("Still connected.");
  EXPECT_TRUE(server_.await_in_log(synthesised("Still connected.")).has_value());
}

TEST_F(SpeechdServerTest, VanishedServerDoesNotKillTheProgram) {
  // Used directly, without an outlet, so the calls run on the test's own thread and their effect
  // can be checked right away.
  const std::unique_ptr<SpeechdConnection> connection = libspeechd_connect(server_.socket_path())();
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(connection->is_open());
  server_.stop();
  // The loss is noticed before anything has been written to the socket.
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
  auto outlet = std::make_unique<SpeechdOutlet>(clock_, libspeechd_connect(server_.socket_path()));
  SpeechdOutlet& speechd = *outlet;
  ASSERT_TRUE(speechd.wait_until_idle(PATIENCE));
  outlets.screen_reader = std::move(outlet);
  // Collects the samples instead of playing them, so whether espeak spoke can be read from the
  // vector, which is declared first because it must outlive the router.
  outlets.system_voice = EspeakOutlet::to_buffer([&](std::span<const std::int16_t> samples) {
    espeak_samples.insert(espeak_samples.end(), samples.begin(), samples.end());
  });
  Speech speech(std::move(outlets), clock_);

  speech.say("Through the server.", Interrupt::No);
  speech.flush();
  EXPECT_FALSE(speech.last_outlet_was_system_voice());
  EXPECT_TRUE(server_.await_in_log(synthesised("Through the server.")).has_value());
  EXPECT_THAT(espeak_samples, IsEmpty());

  server_.stop();
  ASSERT_TRUE(speechd.wait_until_idle(PATIENCE)) << "the speech thread sees the server gone";
  // Only half a second after the first open, so the outlet may not look for the server yet and the
  // message has to go to espeak.
  clock_.now = 0.5;
  speech.say("Through espeak.", Interrupt::Yes);
  speech.flush();
  EXPECT_TRUE(speech.last_outlet_was_system_voice());
  EXPECT_FALSE(espeak_samples.empty());

  // Listens on the same socket path as before, so the outlet's connect function finds the new
  // server unchanged.
  ASSERT_TRUE(server_.start());
  clock_.now = 2.9;
  speech.say("Still espeak.", Interrupt::No);
  speech.flush();
  EXPECT_TRUE(speech.last_outlet_was_system_voice())
      << "the server is looked for again only at 3 s";

  clock_.now = 3.0;
  // This message sets off the new open but is itself spoken by espeak; the next one, after the
  // wait, finds the connection ready.
  speech.say("Still espeak.", Interrupt::No);
  speech.flush();
  EXPECT_TRUE(speech.last_outlet_was_system_voice()) << "the window thread does not wait for it";

  ASSERT_TRUE(speechd.wait_until_idle(PATIENCE));
  clock_.now = 3.1;
  speech.say("Back on the server.", Interrupt::No);
  speech.flush();
  EXPECT_FALSE(speech.last_outlet_was_system_voice());
  EXPECT_TRUE(server_.await_in_log(synthesised("Back on the server.")).has_value());
}

TEST(SpeechdUnreachable, NoServerMeansNotRunning) {
  FakeClock clock;
  SpeechdOutlet outlet(clock, libspeechd_connect("/nonexistent/tinbrawl/speechd.sock"));
  ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  EXPECT_FALSE(outlet.test_if_running());
  clock.now = 3.0;
  // Three seconds on, this question starts another attempt, which fails like the first and must
  // leave the outlet not running.
  EXPECT_FALSE(outlet.test_if_running());
  ASSERT_TRUE(outlet.wait_until_idle(PATIENCE));
  EXPECT_FALSE(outlet.test_if_running());
}

}  // namespace
}  // namespace tinbrawl
