#include "speech/outlet_speechd.h"

#include <libspeechd.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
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

struct SpeechdOutlet::Shared {
  struct Request {
    enum class Kind : std::uint8_t { Speak, Cancel };
    Kind kind;
    std::string text;
    double posted_at;  // on the window thread's clock
  };

  explicit Shared(SpeechdConnect connect_with) : connect(std::move(connect_with)) {}

  const SpeechdConnect connect;  // called on the speech thread only

  std::mutex mutex;
  std::condition_variable wake;     // to the speech thread
  std::condition_variable changed;  // from it
  // Everything below is guarded by `mutex`.
  std::deque<Request> queue;
  bool open_wanted = false;
  bool opening = false;
  bool connected = false;
  bool in_call = false;         // the speech thread waits for the server's answer
  double call_posted_at = 0.0;  // when the request it waits for was posted
  std::uint64_t checks_wanted = 0;
  std::uint64_t checks_done = 0;
  bool stopping = false;
  bool finished = false;  // the speech thread has closed the connection and ends

  bool idle() const {
    return checks_done >= checks_wanted && queue.empty() && !in_call && !open_wanted && !opening;
  }
};

SpeechdOutlet::SpeechdOutlet(MonotonicClock& clock, SpeechdConnect connect)
    : clock_(clock), shared_(std::make_shared<Shared>(std::move(connect))) {
  next_open_ = clock_.now_seconds() + SPEECHD_REOPEN_INTERVAL_SECONDS;
  shared_->open_wanted = true;
  // Signals meant for the program never go to a thread stuck in libspeechd.
  if (std::optional<std::thread> thread =
          start_thread_without_signals(run_speech_thread, shared_)) {
    thread_ = std::move(*thread);
  } else {
    // Without its thread the outlet never runs, and the system voice speaks everything.
    shared_->finished = true;
    report_problem("no screen reader: the speech-dispatcher thread cannot be started");
  }
  wait_until_idle(SPEECHD_START_AND_STOP_WAIT);
}

SpeechdOutlet::~SpeechdOutlet() {
  bool finished = false;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_one();
    finished = shared_->changed.wait_for(lock, SPEECHD_START_AND_STOP_WAIT,
                                         [this] { return shared_->finished; });
  }
  if (!thread_.joinable())
    return;
  if (finished) {
    thread_.join();
    return;
  }
  // The thread is inside libspeechd, waiting for a server that does not answer and may never do:
  // joining would hang the program's end on it. It holds its own share of the state and touches
  // nothing else of ours, and the outlet goes when the program does, so it is left to end with
  // the process (or by itself, once the server answers or hangs up).
  thread_.detach();
}

bool SpeechdOutlet::test_if_running() {
  const double now = clock_.now_seconds();
  const std::lock_guard lock(shared_->mutex);
  if (shared_->connected) {
    if (!stalled(now))
      return true;
    // What waits behind the unanswered request would come out late, after the system voice has
    // gone on with newer messages: drop it, and have the server drop whatever it still says as
    // soon as it answers again.
    std::deque<Shared::Request>& queue = shared_->queue;
    if (queue.size() != 1 || queue.front().kind != Shared::Request::Kind::Cancel) {
      queue.clear();
      queue.push_back({Shared::Request::Kind::Cancel, {}, now});
    }
    return false;
  }
  if (shared_->opening || shared_->open_wanted || shared_->finished)
    return false;
  if (next_open_ && now < *next_open_)
    return false;
  next_open_ = now + SPEECHD_REOPEN_INTERVAL_SECONDS;
  shared_->open_wanted = true;
  shared_->wake.notify_one();
  return false;
}

void SpeechdOutlet::speak_text(std::string_view text) {
  const double now = clock_.now_seconds();
  const std::lock_guard lock(shared_->mutex);
  if (!shared_->connected)
    return;
  shared_->queue.push_back({Shared::Request::Kind::Speak, std::string(text), now});
  shared_->wake.notify_one();
}

void SpeechdOutlet::cancel_speech() {
  const double now = clock_.now_seconds();
  const std::lock_guard lock(shared_->mutex);
  if (!shared_->connected)
    return;
  // Texts not yet sent would only be cancelled by the server: they never leave.
  shared_->queue.clear();
  shared_->queue.push_back({Shared::Request::Kind::Cancel, {}, now});
  shared_->wake.notify_one();
}

bool SpeechdOutlet::wait_until_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(shared_->mutex);
  ++shared_->checks_wanted;
  shared_->wake.notify_one();
  shared_->changed.wait_for(lock, limit, [this] { return shared_->idle() || shared_->finished; });
  return shared_->idle();
}

bool SpeechdOutlet::stalled(double now) const {
  std::optional<double> oldest;
  if (shared_->in_call) {
    oldest = shared_->call_posted_at;
  } else if (!shared_->queue.empty()) {
    oldest = shared_->queue.front().posted_at;
  }
  return oldest && now - *oldest > SPEECHD_STALL_SECONDS;
}

void SpeechdOutlet::run_speech_thread(std::shared_ptr<Shared> shared) {
  Shared& s = *shared;
  std::unique_ptr<SpeechdConnection> connection;
  std::unique_lock lock(s.mutex);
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
      const Shared::Request request = std::move(s.queue.front());
      s.queue.pop_front();
      s.in_call = true;
      s.call_posted_at = request.posted_at;
      lock.unlock();
      if (connection) {
        if (request.kind == Shared::Request::Kind::Speak) {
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
  s.finished = true;
  s.changed.notify_all();
}

SpeechdConnect libspeechd_connect(std::optional<std::string> socket_path,
                                  SpeechdOpenFunction open) {
  return [socket_path = std::move(socket_path),
          open = std::move(open)]() -> std::unique_ptr<SpeechdConnection> {
    const SigpipeHeldBack held_back;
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
    return std::make_unique<LibspeechdConnection>(connection);
  };
}

}  // namespace tinbrawl
