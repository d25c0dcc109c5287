#pragma once

#include <libspeechd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "speech/monotonic_clock.h"
#include "speech/outlets.h"
#include "threads/worker_thread_posix.h"

namespace tinbrawl {

// One open connection to a speech-dispatcher server. Every call may block until the server
// answers, so only the outlet's speech thread makes them.
class SpeechdConnection {
 public:
  virtual ~SpeechdConnection() = default;
  // False once the server has hung up. Never blocks.
  virtual bool is_open() = 0;
  // Queues the text behind what this client is saying.
  virtual void say(std::string_view text) = 0;
  // Stops what this client is saying and drops its queue; other clients (Orca) go on.
  virtual void cancel() = 0;
};

// Opens a connection, or gives null when no server can be reached. Called on the speech thread.
using SpeechdConnect = std::function<std::unique_ptr<SpeechdConnection>()>;

// A server that is not there is looked for again only this often, and only while messages come.
inline constexpr double SPEECHD_REOPEN_INTERVAL_SECONDS = 3.0;
// A request the server has left unanswered for longer than this means the server is stalled: the
// outlet counts as not running until the answer comes.
inline constexpr double SPEECHD_STALL_SECONDS = 1.0;
// How often the idle speech thread looks whether the server has hung up, so that a message after
// that goes to the system voice instead of into a closed socket.
inline constexpr std::chrono::milliseconds SPEECHD_IDLE_CHECK_INTERVAL{100};
// How long making the outlet, and destroying it, wait for the speech thread. A server that needs
// longer for the first connection is used from the message after it answers; one that cannot
// take the last queued messages in this time is stalled, and its thread is left behind.
inline constexpr std::chrono::milliseconds SPEECHD_START_AND_STOP_WAIT{1000};

// The screen-reader outlet on Linux: speech-dispatcher is the server Orca speaks through, so the
// player's own voice, rate and language settings apply.
//
// libspeechd blocks until the server answers, and a server can accept a connection and then never
// answer (one without working audio hangs on SPEAK). So a thread of the outlet's own owns the
// connection and makes every libspeechd call; the window thread only posts requests to it and
// reads what it last knew. Running means: connected, and no request unanswered for longer than
// SPEECHD_STALL_SECONDS.
class SpeechdOutlet final : public ScreenReaderOutlet {
 public:
  // Starts the speech thread, which opens the first connection at once so that the first message
  // can already use it; waits for that at most SPEECHD_START_AND_STOP_WAIT. `clock` must outlive
  // the outlet and is read on the calling thread only.
  SpeechdOutlet(MonotonicClock& clock, SpeechdConnect connect);
  // Lets the speech thread send what is queued and close the connection, waiting at most
  // SPEECHD_START_AND_STOP_WAIT.
  ~SpeechdOutlet() override;
  SpeechdOutlet(const SpeechdOutlet&) = delete;
  SpeechdOutlet& operator=(const SpeechdOutlet&) = delete;

  // These never wait for the speech thread (it holds their lock only between libspeechd calls).
  // All three are for one thread, the window thread.
  bool test_if_running() override;
  void speak_text(std::string_view text) override;
  void cancel_speech() override;

  // Waits until the speech thread has carried out everything posted so far and looked at the
  // connection once more; false when it did not within `limit` (it is stuck in libspeechd). For
  // tests and tools that must see the thread's latest knowledge.
  bool wait_until_idle(std::chrono::milliseconds limit);

 private:
  struct State;
  using Shared = WorkerShared<State>;
  static void run_speech_thread(Shared& s, std::unique_lock<std::mutex>& lock);
  static bool stalled(const State& state, double now);

  MonotonicClock& clock_;
  WorkerThread<State> worker_;
  std::optional<double> next_open_;
};

// spd_open2, or a stand-in with its signature.
using SpeechdOpenFunction = std::function<SPDConnection*(
    const char* client_name, const char* connection_name, const char* user_name,
    SPDConnectionMode mode, const SPDConnectionAddress* address, int autospawn, char** error)>;

// Connections through libspeechd to the user's own server, found the way every speech-dispatcher
// client finds it (SPEECHD_ADDRESS included) and started by libspeechd when none runs yet, as any
// desktop speech client does; or to the unix socket at `socket_path`, a private server that is
// never replaced by a started one.
SpeechdConnect libspeechd_connect(std::optional<std::string> socket_path = std::nullopt,
                                  SpeechdOpenFunction open = spd_open2);

}  // namespace tinbrawl
