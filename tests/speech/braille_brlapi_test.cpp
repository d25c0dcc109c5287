/*
 * Checks BrlapiDisplay from both ends: messages go in through show(), and the tests look at what
 * reaches a server. The BrlttyDisplay tests start a real brltty and read its virtual display over
 * a socket. The others use a number where nothing listens, a TCP listener that stays silent, or a
 * FakeBrlapiServer with scripted answers. Messages are handled on a thread of the display's own,
 * so a test waits with await_showing() or wait_until_idle() before it judges the result.
 * Reconnecting follows a FakeClock, which the tests move by hand.
 */
#include "speech/braille_brlapi.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "speech/fake_brlapi_server.h"
#include "speech/recording_outlets.h"
#include "speech/speech.h"

// POSIX leaves this declaration to the program. Brltty::start() hands it on so that brltty
// inherits the test's environment.
extern char** environ;

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An upper bound for waits that should succeed. They return as soon as their condition holds, so a
// long bound costs time only when a test fails.
constexpr auto PATIENCE = 10s;

// A braille display of 40 cells in brltty's virtual driver: brltty listens on a socket, this
// connects as the display and collects the lines of text brltty has it show.
class VirtualDisplay {
 public:
  ~VirtualDisplay() {
    // The order matters: shutdown() wakes the reader from a blocked read(), join() waits for it to
    // leave, and only then is the descriptor closed. Closing first could let its number be reused
    // while the reader still reads from it.
    if (socket_ >= 0)
      ::shutdown(socket_, SHUT_RDWR);
    if (reader_.joinable())
      reader_.join();
    if (socket_ >= 0)
      ::close(socket_);
  }

  // Good for one attempt per object: a failed attempt keeps its socket for the destructor to
  // close, and a second call would overwrite it. The reader thread starts only after the display
  // has announced its size.
  bool connect(const fs::path& path) {
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and one byte is held back, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      return false;
    const std::string cells = "cells 40\n";
    if (::write(socket_, cells.data(), cells.size()) != static_cast<ssize_t>(cells.size()))
      return false;
    reader_ = std::thread([this] { read_lines(); });
    return true;
  }

  // Waits until the display shows `text`, padded to its 40 cells.
  bool await_showing(const std::string& text) {
    // Longer text is cut to what the cells hold, and shorter text is filled up: "First." becomes 6
    // characters and 34 spaces.
    std::string padded = text.substr(0, 40);
    padded.resize(40, ' ');
    const std::string line = "Visual \"" + padded + "\"";
    std::unique_lock lock(mutex_);
    // The condition is tested before the first wait, so a line that came earlier counts too. Only
    // the newest line is compared; a text that has since been replaced does not match.
    return changed_.wait_for(lock, PATIENCE,
                             [&] { return !lines_.empty() && lines_.back() == line; });
  }

  std::string showing() {
    const std::lock_guard lock(mutex_);
    return lines_.empty() ? "" : lines_.back();
  }

 private:
  // Runs on reader_. A read may end in the middle of a line or bring several, so the unfinished
  // rest stays in `buffer` until its newline arrives.
  void read_lines() {
    std::string buffer;
    char chunk[4096];
    for (;;) {
      const ssize_t got = ::read(socket_, chunk, sizeof chunk);
      // End of stream or an error ends the thread; the destructor's shutdown() brings this about.
      if (got <= 0)
        return;
      buffer.append(chunk, static_cast<std::size_t>(got));
      std::size_t end = 0;
      while ((end = buffer.find('\n')) != std::string::npos) {
        std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
          line.pop_back();
        // Other commands from the driver are dropped, so lines_.back() is the text last shown.
        if (line.starts_with("Visual ")) {
          const std::lock_guard lock(mutex_);
          lines_.push_back(line);
          changed_.notify_all();
        }
      }
    }
  }

  int socket_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Written by the reader thread and read by the test, under mutex_ in both cases.
  std::vector<std::string> lines_;
};

// brltty with its virtual braille driver and no screen, its BrlAPI server on a local socket of
// its own that needs no key.
class Brltty {
 public:
  Brltty() {
    std::string pattern = fs::temp_directory_path() / "tinbrawl-brltty-XXXXXX";
    // mkdtemp() fills in the X's in place. If it fails, dir_ stays empty and the destructor
    // removes nothing.
    if (::mkdtemp(pattern.data()) != nullptr)
      dir_ = pattern;
    // A number from 100 to 899, so that test processes running side by side seldom share one:
    // process 12345 gets ":445".
    host_ = ":" + std::to_string(100 + ::getpid() % 800);
  }
  ~Brltty() {
    stop();
    if (!dir_.empty())
      fs::remove_all(dir_);
  }

  // The BrlAPI settings that reach it.
  BrlapiSettings settings() const { return {host_, "none"}; }

  // Can be called again after stop(), with the same directory and host, so settings() given out
  // earlier still reach the new process. Returns true only once the display is connected and the
  // API server accepts connections.
  bool start() {
    display_.reset();
    // A socket file left by an earlier run would pass the exists() check below before the new
    // brltty listens.
    fs::remove(dir_ / "vr.sock");
    std::vector<std::string> arguments = {"brltty", "-n",
                                          "-e",     "-q",
                                          "-f",     "/dev/null",
                                          "-b",     "vr",
                                          "-d",     "server:" + (dir_ / "vr.sock").string(),
                                          "-x",     "no",
                                          "-s",     "no",
                                          "-A",     "Host=" + host_ + ",Auth=none",
                                          "-P",     dir_ / "brltty.pid",
                                          "-W",     dir_,
                                          "-U",     dir_};
    std::vector<char*> argv;
    // argv points into the strings of `arguments`, which must not change or move until the spawn
    // is done.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = dir_ / "brltty.log";
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in the order they were added, so stderr is joined to stdout after stdout has
    // been sent to the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = ::posix_spawnp(&pid_, "brltty", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp() returns the error itself. The pid is then unspecified, and zeroing it keeps
    // stop() from signalling some other process.
    if (spawned != 0) {
      pid_ = 0;
      return false;
    }
    // The API server opens once a display is there.
    display_.emplace();
    bool shown = false;
    // Up to 400 tries 25 ms apart, about 10 s. Both the socket file and a listener behind it are
    // needed, as the file can appear first.
    for (int attempt = 0; attempt < 400 && !shown; ++attempt) {
      shown = fs::exists(dir_ / "vr.sock") && display_->connect(dir_ / "vr.sock");
      if (!shown) {
        // A fresh object for the next try; replacing the old one closes its socket.
        display_.emplace();
        std::this_thread::sleep_for(25ms);
      }
    }
    // The API server's socket comes a moment after the display; on a busy machine a client that
    // tried in between would wait out its reconnect interval.
    for (int attempt = 0; shown && attempt < 400; ++attempt) {
      if (api_server_listens())
        return true;
      std::this_thread::sleep_for(25ms);
    }
    return false;
  }

  // Does nothing when brltty is not running, so the destructor can call it after a test already
  // has. It returns only when the process has ended, so a following start() does not overlap with
  // the old one.
  void stop() {
    if (pid_ <= 0)
      return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    display_.reset();
  }

  // Valid only between start() and stop(), while display_ holds an object.
  VirtualDisplay& display() { return *display_; }

  // Connects and hangs up at once, because a socket file alone could be a leftover that nobody
  // listens on. The path is the host without its colon: ":445" gives /var/lib/BrlAPI/445.
  bool api_server_listens() const {
    const fs::path path = fs::path("/var/lib/BrlAPI") / host_.substr(1);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool listening =
        ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return listening;
  }

 private:
  fs::path dir_;
  std::string host_;
  // 0 while no brltty is running.
  pid_t pid_ = 0;
  std::optional<VirtualDisplay> display_;
};

bool brltty_installed() {
  return ::system("command -v brltty >/dev/null 2>&1") == 0;
}

// Each test gets a brltty process of its own. Displays are locals of the test body, so they are
// gone before brltty_ and clock_ are destroyed.
class BrlttyDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!brltty_installed())
      GTEST_SKIP() << "brltty is not installed";
    ASSERT_TRUE(brltty_.start()) << "brltty did not start";
  }

  std::unique_ptr<BrlapiDisplay> load() {
    std::unique_ptr<BrlapiDisplay> display = BrlapiDisplay::load(clock_, brltty_.settings());
    // ASSERT_NE cannot be used in a function that returns a value, so callers check for null again
    // before they use the display.
    EXPECT_NE(display, nullptr) << "libbrlapi is not installed";
    return display;
  }

  Brltty brltty_;
  FakeClock clock_;
};

TEST_F(BrlttyDisplay, EachMessageReplacesTheTextOnTheDisplay) {
  const std::unique_ptr<BrlapiDisplay> display = load();
  ASSERT_NE(display, nullptr);
  display->show("Main menu.");
  EXPECT_TRUE(brltty_.display().await_showing("Main menu.")) << brltty_.display().showing();
  EXPECT_TRUE(display->connected());
  display->show("Level 1. The Intel 8086 is waiting in the last room.");
  // The expected text is exactly the first 40 characters of the message.
  EXPECT_TRUE(brltty_.display().await_showing("Level 1. The Intel 8086 is waiting in th"))
      << "the start of a long message, as much as the display holds: "
      << brltty_.display().showing();
}

TEST_F(BrlttyDisplay, TheRouterShowsWhatTheScreenReaderSays) {
  OutletRig rig;
  SpeechOutlets outlets = rig.outlets({.prism = false});
  outlets.braille_display = load();
  ASSERT_NE(outlets.braille_display, nullptr);
  rig.reader_running = true;
  Speech speech(std::move(outlets), rig.clock);
  speech.say("A new game on Normal, as an AMD computer.", Interrupt::No);
  speech.say("Room 1 of 2, a warehouse.", Interrupt::No);
  speech.flush();
  EXPECT_THAT(rig.take_log(),
              ::testing::ElementsAre("reader.test",
                                     "reader.speak A new game on Normal, as an AMD computer.",
                                     "reader.test", "reader.speak Room 1 of 2, a warehouse."));
  // Both messages were spoken, but the second replaces the first in braille, so only the last one
  // is sure to be found.
  EXPECT_TRUE(brltty_.display().await_showing("Room 1 of 2, a warehouse."))
      << brltty_.display().showing();
}

TEST_F(BrlttyDisplay, ABrlttyThatGoesAwayIsFoundAgainAtTheNextMessage) {
  const std::unique_ptr<BrlapiDisplay> display = load();
  ASSERT_NE(display, nullptr);
  display->show("First.");
  ASSERT_TRUE(brltty_.display().await_showing("First."));
  brltty_.stop();
  clock_.now = 1.0;
  display->show("Into the void.");
  // Nothing will appear on a display, so the test waits for the thread to finish with the message
  // before it asks about the connection.
  ASSERT_TRUE(display->wait_until_idle(PATIENCE));
  EXPECT_FALSE(display->connected());

  ASSERT_TRUE(brltty_.start());
  // The last try was at 1.0. At 2.0 only 1 s has passed and no new try is due; at 4.5 it is 3.5 s,
  // past the interval.
  clock_.now = 2.0;
  display->show("Not yet.");
  ASSERT_TRUE(display->wait_until_idle(PATIENCE));
  EXPECT_FALSE(display->connected()) << "looked for again only 3 s after the last try";
  clock_.now = 4.5;
  display->show("Back again.");
  EXPECT_TRUE(brltty_.display().await_showing("Back again.")) << brltty_.display().showing();
}

TEST(BrlapiDisplay, NoBrlttyMeansNothingShownAndNoWait) {
  FakeClock clock;
  // 999 lies outside the 100 to 899 that Brltty picks from, so no brltty of these tests answers
  // there.
  const std::unique_ptr<BrlapiDisplay> display = BrlapiDisplay::load(clock, {":999", "none"});
  if (!display)
    GTEST_SKIP() << "libbrlapi is not installed";
  display->show("Nobody reads this.");
  ASSERT_TRUE(display->wait_until_idle(PATIENCE));
  EXPECT_FALSE(display->connected());
}

// A server that takes the connection and never says a word: BrlAPI waits for its greeting.
TEST(BrlapiDisplay, AServerThatNeverAnswersNeverHoldsUpTheCaller) {
  // accept() is never called. The kernel completes the connection from the listen queue, so the
  // client gets through and then hears nothing.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  // The port was left at 0 for the system to choose, and this reads back which one it was.
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int port = ntohs(address.sin_port);
  ASSERT_GT(port, 4101);
  FakeClock clock;
  {
    // The time covers load() and all 50 messages. The display is destroyed at the end of this
    // block, while the listener is still open and silent, so its destructor must also finish
    // without an answer.
    const auto started = std::chrono::steady_clock::now();
    const std::unique_ptr<BrlapiDisplay> display =
        BrlapiDisplay::load(clock, {"127.0.0.1:" + std::to_string(port - 4101), "none"});
    if (!display)
      GTEST_SKIP() << "libbrlapi is not installed";
    for (int i = 0; i < 50; ++i) display->show("Level " + std::to_string(i) + ".");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
    EXPECT_FALSE(display->wait_until_idle(300ms)) << "the thread waits for the server";
    EXPECT_FALSE(display->connected());
  }
  ::close(listener);
}

TEST(BrlapiDisplay, ADisplayLargerThanAnyRealOneIsRefusedAndRealOnesAreUsed) {
  // The limit is 1024 cells, and a row count of 0 is taken as one row. The huge sizes catch a
  // product worked out in 32 bits: 2 x 2147483648 would wrap to 0 and look small.
  const struct {
    uint32_t columns;
    uint32_t rows;
    bool used;
  } cases[] = {
      {4294967295u, 4294967295u, false},
      {65535, 65535, false},
      {4294967295u, 0, false},
      {1025, 1, false},
      {33, 32, false},
      {2, 2147483648u, false},
      {40, 1, true},
      {40, 0, true},
      {1024, 1, true},
      {32, 32, true},
  };
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.columns) + " x " + std::to_string(c.rows);
    BrlapiWrites written;
    FakeBrlapiServer server(FakeBrlapiServer::display(c.columns, c.rows, &written));
    ASSERT_TRUE(server.listening());
    FakeClock clock;
    const std::unique_ptr<BrlapiDisplay> display = BrlapiDisplay::load(clock, server.settings());
    if (!display)
      GTEST_SKIP() << "libbrlapi is not installed";
    display->show("Main menu.");
    ASSERT_TRUE(display->wait_until_idle(PATIENCE)) << size;
    EXPECT_EQ(display->connected(), c.used) << size;
    // A refused display should get no write at all, so that case waits only briefly for one.
    const std::vector<std::string> texts = written.await(1, c.used ? PATIENCE : 200ms);
    if (!c.used) {
      EXPECT_TRUE(texts.empty()) << size;
      continue;
    }
    ASSERT_EQ(texts.size(), 1u) << size;
    // Widened before multiplying, with 0 rows counted as 1, to match what the display is expected
    // to fill.
    const size_t cells = std::size_t{c.columns} * std::max(c.rows, 1u);
    std::string padded = "Main menu.";
    padded.resize(cells, ' ');
    EXPECT_NE(texts[0].find(padded), std::string::npos) << size;
  }
}

// Answers that no brltty gives; the game must keep running and its thread keep answering.
TEST(BrlapiDisplay, JunkFromTheServerEndsNothingButTheConnection) {
  using Reply = FakeBrlapiServer::Reply;
  using Server = FakeBrlapiServer;
  // Builds a server that behaves well except for one type of packet, which gets `spoilt` instead.
  // Type 0 asks for the greeting. Both inner lambdas capture by value because they are called
  // after the parameters are gone.
  const auto brltty_but = [](uint32_t type_to_spoil, Reply spoilt) {
    return [=] {
      return [=](uint32_t type, std::string_view) -> Reply {
        if (type == type_to_spoil)
          return spoilt;
        switch (type) {
          case 0:
            return {Server::packet('v', Server::word(8))};
          case 'v':
            return {Server::packet('a', Server::word('N'))};
          case 's':
            return {Server::packet('s', Server::word(40) + Server::word(1))};
          // Writes get no reply, unlike the other requests.
          case 'w':
            return {};
          default:
            return {Server::packet('A', "")};
        }
      };
    };
  };
  // Only a header: it announces 4294967295 bytes and none of them follow.
  const std::string too_big = Server::word(0xFFFFFFFFu) + Server::word('s');
  const struct {
    const char* why;
    Server::MakeAnswer answers;
  } cases[] = {
      {"a greeting of junk", brltty_but(0, {std::string(64, '\xA5'), true})},
      {"another protocol version", brltty_but(0, {Server::packet('v', Server::word(99))})},
      {"a packet of 4 GB announced", brltty_but(0, {too_big, true})},
      {"a hang-up half way into a packet", brltty_but('v', {too_big.substr(0, 6), true})},
      {"a key that is asked for", brltty_but('v', {Server::packet('a', Server::word('K'))})},
      {"no way in at all", brltty_but('v', {Server::packet('a', "")})},
      {"a size of 4 GB announced", brltty_but('s', {too_big, true})},
      {"a short size", brltty_but('s', {Server::packet('s', Server::word(40))})},
      {"a size with more bytes", brltty_but('s', {Server::packet('s', std::string(4000, '\1'))})},
      {"an error instead of the size", brltty_but('s', {Server::packet('e', Server::word(1))})},
      {"an exception for the write", brltty_but('w', {Server::packet('E', std::string(9, '\0'))})},
      {"an exception of 4 GB", brltty_but('w', {Server::word(0xFFFFFFFFu) + Server::word('E')})},
      {"the tty refused", brltty_but('t', {Server::packet('e', Server::word(7))})},
      {"a hang-up instead of the ack", brltty_but('t', {"", true})},
  };
  for (const auto& c : cases) {
    Server server(c.answers);
    ASSERT_TRUE(server.listening());
    FakeClock clock;
    const std::unique_ptr<BrlapiDisplay> display = BrlapiDisplay::load(clock, server.settings());
    if (!display)
      GTEST_SKIP() << "libbrlapi is not installed";
    for (int i = 0; i < 3; ++i) {
      // Moves past the reconnect interval each time, so that a connection lost to the junk can be
      // tried again with the next message.
      clock.now += BRLAPI_RECONNECT_INTERVAL_SECONDS + 0.5;
      display->show("Level " + std::to_string(i) + ".");
      EXPECT_TRUE(display->wait_until_idle(PATIENCE)) << c.why;
    }
    // Shows that the client did reach the server and its junk. The exact number depends on whether
    // the case makes it reconnect.
    EXPECT_GE(server.connections(), 1) << c.why;
  }
}

// With no brltty socket, libbrlapi would go on to 127.0.0.1 at 4101 plus the server's number,
// where anyone may listen.
TEST(BrlapiDisplay, ALocalServerIsReachedThroughItsSocketOnlyNeverThePort) {
  BrlapiWrites written;
  FakeBrlapiServer server(FakeBrlapiServer::display(40, 1, &written));
  ASSERT_TRUE(server.listening());
  const std::string local = server.local_host();
  // If a socket existed there, the client could connect to a real brltty and the test would prove
  // nothing.
  ASSERT_FALSE(fs::exists(fs::path("/var/lib/BrlAPI") / local.substr(1)));
  const struct {
    const char* why;
    std::optional<std::string> host;
    std::optional<std::string> environment;
  } cases[] = {
      {"named in the settings", local, std::nullopt},
      {"named in BRLAPI_HOST", std::nullopt, local},
  };
  for (const auto& c : cases) {
    // Set before load(), with the host left out of the settings, so that the variable alone names
    // the server.
    if (c.environment)
      ::setenv("BRLAPI_HOST", c.environment->c_str(), 1);
    FakeClock clock;
    const std::unique_ptr<BrlapiDisplay> display =
        BrlapiDisplay::load(clock, BrlapiSettings{.host = c.host, .auth = "none"});
    if (!display)
      GTEST_SKIP() << "libbrlapi is not installed";
    display->show("Main menu.");
    // Once the thread is idle the attempt is over, so the check below cannot pass merely because
    // it came too early.
    EXPECT_TRUE(display->wait_until_idle(PATIENCE)) << c.why;
    EXPECT_FALSE(display->connected()) << c.why;
    ::unsetenv("BRLAPI_HOST");
  }
  // Counted over both cases: the fake server listens on the very port the fallback would use, so a
  // single connection would give it away.
  EXPECT_EQ(server.connections(), 0);
  EXPECT_TRUE(written.await(1, 200ms).empty());
}

}  // namespace
}  // namespace tinbrawl
