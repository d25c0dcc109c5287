#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "speech/monotonic_clock.h"
#include "speech/outlets.h"

namespace tinbrawl {

// One open connection to a speech-dispatcher server.
class SpeechdConnection {
 public:
  virtual ~SpeechdConnection() = default;
  // False once the server has hung up.
  virtual bool is_open() = 0;
  // Queues the text behind what this client is saying.
  virtual void say(std::string_view text) = 0;
  // Stops what this client is saying and drops its queue; other clients (Orca) go on.
  virtual void cancel() = 0;
};

// Opens a connection, or gives null when no server can be reached.
using SpeechdConnect = std::function<std::unique_ptr<SpeechdConnection>()>;

// Opening a connection blocks the window thread for a moment, so a server that is not there is
// looked for again only this often.
inline constexpr double SPEECHD_REOPEN_INTERVAL_SECONDS = 3.0;

// The screen-reader outlet on Linux: speech-dispatcher is the server Orca speaks through, so the
// player's own voice, rate and language settings apply. It counts as running while its connection
// is up.
class SpeechdOutlet final : public ScreenReaderOutlet {
 public:
  // `clock` must outlive the outlet.
  SpeechdOutlet(MonotonicClock& clock, SpeechdConnect connect);

  bool test_if_running() override;
  void speak_text(std::string_view text) override;
  void cancel_speech() override;

 private:
  MonotonicClock& clock_;
  SpeechdConnect connect_;
  std::unique_ptr<SpeechdConnection> connection_;
  std::optional<double> next_open_;
};

// Connections through libspeechd to the user's own server, found the way every speech-dispatcher
// client finds it (SPEECHD_ADDRESS included), or to the unix socket at `socket_path` when one is
// given. A server that is not running is never started.
SpeechdConnect libspeechd_connect(std::optional<std::string> socket_path = std::nullopt);

}  // namespace tinbrawl
