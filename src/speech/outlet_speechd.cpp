#include "speech/outlet_speechd.h"

#include <fcntl.h>
#include <libspeechd.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "files/problem_report.h"
#include "text/nul_bytes.h"
#include "threads/start_thread_posix.h"

namespace tinbrawl {
namespace {

// libspeechd writes to its socket without MSG_NOSIGNAL, so a server that has gone away would kill
// the whole program with SIGPIPE. While one of these lives, SIGPIPE is held back on this thread
// and any that the call raised is swallowed; the failed write then simply returns an error.
class SigpipeHeldBack {
 public:
  SigpipeHeldBack() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_mask_);
    sigset_t pending;
    sigpending(&pending);
    already_pending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeHeldBack() {
    if (!already_pending_) {
      const timespec no_wait{};
      sigtimedwait(&pipe_, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
  }
  SigpipeHeldBack(const SigpipeHeldBack&) = delete;
  SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t previous_mask_{};
  bool already_pending_ = false;
};

// libspeechd ends the whole program (exit, from its SPD_FATAL) when an answer of the server does
// not start with a code of three digits from 100 up, and a line cut short or holding a NUL byte
// reads as one that does not. So once the connection is open, libspeechd talks to one end of a
// socket pair, and a thread of ours carries the bytes between the other end and the server: what
// the client says goes through as it is, the server's answers only as whole lines that look
// right. At anything else the thread hangs up on both, and libspeechd sees the end of the stream,
// which it takes as a server that went away.
constexpr std::size_t LONGEST_ANSWER_LINE = 16 * 1024;

bool is_answer_line(std::string_view line) {
  // Ends with its line feed.
  if (line.size() < 5 || line[0] < '1' || line[0] > '9' || line[1] < '0' || line[1] > '9' ||
      line[2] < '0' || line[2] > '9' || (line[3] != ' ' && line[3] != '-'))
    return false;
  return line.find('\0') == std::string_view::npos;
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Owns both descriptors and closes them when either side ends or the server says something
// libspeechd must not read.
void carry_answers(int client, int server) {
  std::string pending;  // the server's bytes not yet a whole line
  std::array<char, 4096> chunk{};
  std::array<pollfd, 2> sides{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
  for (;;) {
    if (::poll(sides.data(), sides.size(), -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (sides[0].revents != 0) {
      const ssize_t got = ::recv(client, chunk.data(), chunk.size(), 0);
      if (got <= 0 ||
          !send_all(server, std::string_view(chunk.data(), static_cast<std::size_t>(got))))
        break;
    }
    if (sides[1].revents != 0) {
      const ssize_t got = ::recv(server, chunk.data(), chunk.size(), 0);
      if (got <= 0)
        break;
      pending.append(chunk.data(), static_cast<std::size_t>(got));
      bool sound = true;
      std::size_t end = 0;
      while (sound && (end = pending.find('\n')) != std::string::npos) {
        const std::string_view line = std::string_view(pending).substr(0, end + 1);
        sound = is_answer_line(line) && send_all(client, line);
        pending.erase(0, end + 1);
      }
      if (!sound || pending.size() > LONGEST_ANSWER_LINE) {
        report_problem("no screen reader: speech-dispatcher answered what no server says");
        break;
      }
    }
  }
  ::close(client);
  ::close(server);
}

// Puts our socket pair between libspeechd and the server: libspeechd keeps its descriptor number
// (its reading stream is bound to it), which then names its end of the pair. False when the
// system gives no pair or thread; the connection is then closed.
bool guard_answers(SPDConnection* connection) {
  std::array<int, 2> pair{-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair.data()) != 0)
    return false;
  const int server = ::fcntl(connection->socket, F_DUPFD_CLOEXEC, 0);
  if (server < 0 || ::dup3(pair[1], connection->socket, O_CLOEXEC) < 0) {
    if (server >= 0)
      ::close(server);
    ::close(pair[0]);
    ::close(pair[1]);
    return false;
  }
  ::close(pair[1]);
  std::optional<std::thread> thread = start_thread_without_signals(carry_answers, pair[0], server);
  if (!thread) {
    ::close(pair[0]);
    ::close(server);
    return false;
  }
  // It ends by itself when either side hangs up; nothing waits for it.
  thread->detach();
  return true;
}

int connect_to(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path)
    return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    return fd;
  if (fd >= 0)
    ::close(fd);
  return -1;
}

// The server's socket as libspeechd would find it, when it is a local one.
std::optional<std::string> server_socket(const std::optional<std::string>& named) {
  if (named)
    return named;
  char* error = nullptr;
  SPDConnectionAddress* address = spd_get_default_address(&error);
  std::free(error);
  std::optional<std::string> path;
  if (address != nullptr && address->method == SPD_METHOD_UNIX_SOCKET &&
      address->unix_socket_name != nullptr)
    path = address->unix_socket_name;
  if (address != nullptr)
    SPDConnectionAddress__free(address);
  return path;
}

// A socket of our own, in a fresh folder only we may enter, that libspeechd connects to from its
// very first word; the server is reached through `server`, already connected. The thread takes
// the one connection, removes the socket and carries the talk. None when any of it fails.
constexpr int RELAY_ACCEPT_WAIT_MS = 10000;

std::optional<std::string> relay_to(int server) {
  std::string folder = "/tmp/tinbrawl-speech-XXXXXX";
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
    folder = std::string(runtime) + "/tinbrawl-speech-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr)
    return std::nullopt;
  const std::string path = folder + "/s";
  sockaddr_un address{};
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool listening = listener >= 0 && path.size() < sizeof address.sun_path;
  if (listening) {
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    listening = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(listener, 1) == 0;
  }
  const auto take_one = [listener, path, folder](int to_server) {
    pollfd waiting{listener, POLLIN, 0};
    const int client = ::poll(&waiting, 1, RELAY_ACCEPT_WAIT_MS) > 0
                           ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)
                           : -1;
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    ::close(listener);
    if (client < 0) {
      ::close(to_server);
      return;
    }
    carry_answers(client, to_server);
  };
  std::optional<std::thread> thread;
  if (listening)
    thread = start_thread_without_signals(take_one, server);
  if (!thread) {
    if (listener >= 0)
      ::close(listener);
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
    return std::nullopt;
  }
  thread->detach();
  return path;
}

class LibspeechdConnection final : public SpeechdConnection {
 public:
  explicit LibspeechdConnection(SPDConnection* connection) : connection_(connection) {}
  ~LibspeechdConnection() override {
    const SigpipeHeldBack held_back;
    spd_close(connection_);
  }
  LibspeechdConnection(const LibspeechdConnection&) = delete;
  LibspeechdConnection& operator=(const LibspeechdConnection&) = delete;

  // libspeechd has no way to ask whether the server is still there, but in single mode the server
  // never writes unasked, so anything readable on the socket is its end of the stream.
  bool is_open() override {
    pollfd socket_state{connection_->socket, POLLIN | POLLRDHUP, 0};
    if (poll(&socket_state, 1, 0) <= 0)
      return true;
    if ((socket_state.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0)
      return false;
    if ((socket_state.revents & POLLIN) != 0) {
      char next = 0;
      return recv(connection_->socket, &next, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
    }
    return true;
  }

  void say(std::string_view text) override {
    const std::string c_text = without_nul_bytes(text);
    const SigpipeHeldBack held_back;
    // MESSAGE waits behind what this client said before and is never dropped for a newer one
    // (TEXT is: only the last of several queued texts would be heard). An interrupt cancels
    // first, which drops this client's speech only.
    spd_say(connection_, SPD_MESSAGE, c_text.c_str());
  }

  void cancel() override {
    const SigpipeHeldBack held_back;
    spd_cancel(connection_);
  }

 private:
  SPDConnection* connection_;
};

}  // namespace

struct SpeechdOutlet::State {
  struct Request {
    enum class Kind : std::uint8_t { Speak, Cancel };
    Kind kind;
    std::string text;
    double posted_at;  // on the window thread's clock
  };

  explicit State(SpeechdConnect connect_with) : connect(std::move(connect_with)) {}

  const SpeechdConnect connect;  // called on the speech thread only

  // Guarded by the worker's lock.
  std::deque<Request> queue;
  bool open_wanted = true;  // the first connection is opened as the thread starts
  bool opening = false;
  bool connected = false;
  bool in_call = false;         // the speech thread waits for the server's answer
  double call_posted_at = 0.0;  // when the request it waits for was posted
  std::uint64_t checks_wanted = 0;
  std::uint64_t checks_done = 0;

  bool idle() const {
    return checks_done >= checks_wanted && queue.empty() && !in_call && !open_wanted && !opening;
  }
};

SpeechdOutlet::SpeechdOutlet(MonotonicClock& clock, SpeechdConnect connect)
    : clock_(clock),
      worker_(run_speech_thread, SPEECHD_START_AND_STOP_WAIT, std::move(connect)),
      next_open_(clock_.now_seconds() + SPEECHD_REOPEN_INTERVAL_SECONDS) {
  // Without its thread the outlet never runs, and the system voice speaks everything.
  if (!worker_.started())
    report_problem("no screen reader: the speech-dispatcher thread cannot be started");
  wait_until_idle(SPEECHD_START_AND_STOP_WAIT);
}

// The worker sends what is queued and closes the connection, or is left behind.
SpeechdOutlet::~SpeechdOutlet() = default;

bool SpeechdOutlet::test_if_running() {
  const double now = clock_.now_seconds();
  return worker_.with_lock([&](Shared& s) {
    if (s.connected) {
      if (!stalled(s, now))
        return true;
      // What waits behind the unanswered request would come out late, after the system voice
      // has gone on with newer messages: drop it, and have the server drop whatever it still
      // says as soon as it answers again.
      if (s.queue.size() != 1 || s.queue.front().kind != State::Request::Kind::Cancel) {
        s.queue.clear();
        s.queue.push_back({State::Request::Kind::Cancel, {}, now});
      }
      return false;
    }
    if (s.opening || s.open_wanted || s.finished)
      return false;
    if (next_open_ && now < *next_open_)
      return false;
    next_open_ = now + SPEECHD_REOPEN_INTERVAL_SECONDS;
    s.open_wanted = true;
    s.wake.notify_one();
    return false;
  });
}

void SpeechdOutlet::speak_text(std::string_view text) {
  const double now = clock_.now_seconds();
  worker_.with_lock([&](Shared& s) {
    if (!s.connected)
      return;
    s.queue.push_back({State::Request::Kind::Speak, std::string(text), now});
    s.wake.notify_one();
  });
}

void SpeechdOutlet::cancel_speech() {
  const double now = clock_.now_seconds();
  worker_.with_lock([&](Shared& s) {
    if (!s.connected)
      return;
    // Texts not yet sent would only be cancelled by the server: they never leave.
    s.queue.clear();
    s.queue.push_back({State::Request::Kind::Cancel, {}, now});
    s.wake.notify_one();
  });
}

bool SpeechdOutlet::wait_until_idle(std::chrono::milliseconds limit) {
  worker_.with_lock([](Shared& s) {
    ++s.checks_wanted;
    s.wake.notify_one();
  });
  return worker_.wait_until(limit, [](const Shared& s) { return s.idle(); });
}

bool SpeechdOutlet::stalled(const State& state, double now) {
  std::optional<double> oldest;
  if (state.in_call) {
    oldest = state.call_posted_at;
  } else if (!state.queue.empty()) {
    oldest = state.queue.front().posted_at;
  }
  return oldest && now - *oldest > SPEECHD_STALL_SECONDS;
}

void SpeechdOutlet::run_speech_thread(Shared& s, std::unique_lock<std::mutex>& lock) {
  std::unique_ptr<SpeechdConnection> connection;
  const auto close_connection = [&] {
    s.connected = false;
    s.queue.clear();
    lock.unlock();
    connection.reset();
    lock.lock();
  };
  for (;;) {
    if (connection && !connection->is_open())
      close_connection();

    if (s.open_wanted && !s.stopping) {
      s.open_wanted = false;
      s.opening = true;
      lock.unlock();
      connection.reset();
      std::unique_ptr<SpeechdConnection> opened = s.connect();
      lock.lock();
      connection = std::move(opened);
      s.connected = connection != nullptr;
      s.opening = false;
      s.changed.notify_all();
      continue;
    }

    if (!s.queue.empty()) {
      const State::Request request = std::move(s.queue.front());
      s.queue.pop_front();
      s.in_call = true;
      s.call_posted_at = request.posted_at;
      lock.unlock();
      if (connection) {
        if (request.kind == State::Request::Kind::Speak) {
          connection->say(request.text);
        } else {
          connection->cancel();
        }
      }
      lock.lock();
      s.in_call = false;
      s.changed.notify_all();
      continue;
    }

    // Idle: the connection was looked at above, after every check asked for so far.
    const std::uint64_t checked = s.checks_wanted;
    s.checks_done = checked;
    s.changed.notify_all();
    if (s.stopping)
      break;
    s.wake.wait_for(lock, SPEECHD_IDLE_CHECK_INTERVAL, [&] {
      return s.stopping || s.open_wanted || !s.queue.empty() || s.checks_wanted != checked;
    });
  }
  close_connection();
}

SpeechdConnect libspeechd_connect(std::optional<std::string> socket_path,
                                  SpeechdOpenFunction open) {
  return [socket_path = std::move(socket_path),
          open = std::move(open)]() -> std::unique_ptr<SpeechdConnection> {
    const SigpipeHeldBack held_back;
    // A server that is already there is talked to through our relay from the first word on.
    if (const std::optional<std::string> real = server_socket(socket_path)) {
      if (const int server = connect_to(*real); server >= 0) {
        if (std::optional<std::string> relay = relay_to(server)) {
          SPDConnectionAddress address{};
          address.method = SPD_METHOD_UNIX_SOCKET;
          address.unix_socket_name = relay->data();
          char* error = nullptr;
          SPDConnection* connection =
              open("tinbrawl", "main", nullptr, SPD_MODE_SINGLE, &address, 0, &error);
          std::free(error);
          if (connection == nullptr) {
            report_problem("no screen reader: speech-dispatcher cannot be reached");
            return nullptr;
          }
          return std::make_unique<LibspeechdConnection>(connection);
        }
        ::close(server);
      }
    }
    std::string socket_name = socket_path.value_or("");
    SPDConnectionAddress address{};
    address.method = SPD_METHOD_UNIX_SOCKET;
    address.unix_socket_name = socket_name.data();
    char* error = nullptr;
    // The desktop's own server may not be up yet when no screen reader runs: libspeechd starts
    // it, as it does for every speech client on the desktop. A named socket is a private server,
    // which a started one must not replace.
    const int autospawn = socket_path ? 0 : 1;
    SPDConnection* connection = open("tinbrawl", "main", nullptr, SPD_MODE_SINGLE,
                                     socket_path ? &address : nullptr, autospawn, &error);
    if (connection == nullptr) {
      // Tried again every few seconds; said once.
      report_problem("no screen reader: speech-dispatcher cannot be reached",
                     error != nullptr ? std::string_view(error) : std::string_view());
      std::free(error);
      return nullptr;
    }
    std::free(error);
    auto opened = std::make_unique<LibspeechdConnection>(connection);
    if (!guard_answers(connection)) {
      report_problem("no screen reader: speech-dispatcher's answers cannot be checked");
      return nullptr;
    }
    return opened;
  };
}

}  // namespace tinbrawl
