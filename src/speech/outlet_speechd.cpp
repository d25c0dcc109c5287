#include "speech/outlet_speechd.h"

#include <libspeechd.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <cstdlib>
#include <ctime>
#include <utility>

#include "speech/text.h"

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
    spd_say(connection_, SPD_TEXT, c_text.c_str());
  }

  void cancel() override {
    const SigpipeHeldBack held_back;
    spd_cancel(connection_);
  }

 private:
  SPDConnection* connection_;
};

}  // namespace

SpeechdOutlet::SpeechdOutlet(MonotonicClock& clock, SpeechdConnect connect)
    : clock_(clock), connect_(std::move(connect)) {}

bool SpeechdOutlet::test_if_running() {
  if (connection_ && !connection_->is_open())
    connection_.reset();
  if (connection_)
    return true;
  const double now = clock_.now_seconds();
  if (next_open_ && now < *next_open_)
    return false;
  next_open_ = now + SPEECHD_REOPEN_INTERVAL_SECONDS;
  connection_ = connect_();
  return connection_ != nullptr;
}

void SpeechdOutlet::speak_text(std::string_view text) {
  if (connection_)
    connection_->say(text);
}

void SpeechdOutlet::cancel_speech() {
  if (connection_)
    connection_->cancel();
}

SpeechdConnect libspeechd_connect(std::optional<std::string> socket_path) {
  return [socket_path = std::move(socket_path)]() -> std::unique_ptr<SpeechdConnection> {
    const SigpipeHeldBack held_back;
    std::string socket_name = socket_path.value_or("");
    SPDConnectionAddress address{};
    address.method = SPD_METHOD_UNIX_SOCKET;
    address.unix_socket_name = socket_name.data();
    char* error = nullptr;
    SPDConnection* connection =
        spd_open2("tinbrawl", "main", nullptr, SPD_MODE_SINGLE, socket_path ? &address : nullptr,
                  /*autospawn=*/0, &error);
    std::free(error);
    if (connection == nullptr)
      return nullptr;
    return std::make_unique<LibspeechdConnection>(connection);
  };
}

}  // namespace tinbrawl
