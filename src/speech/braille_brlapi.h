#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "speech/monotonic_clock.h"
#include "speech/outlets.h"
#include "threads/worker_thread_posix.h"

namespace tinbrawl {

// Where brltty's BrlAPI server is and how to prove who we are; none means what every BrlAPI
// client uses (BRLAPI_HOST and BRLAPI_AUTH, else the local server and its key file). A local
// server (no host, or ":N") is reached through its local socket only, never through the network
// port libbrlapi falls back to, which any user of the computer may listen on; a host named with
// its address is reached as named.
struct BrlapiSettings {
  std::optional<std::string> host;
  std::optional<std::string> auth;
};

// No braille display has more cells; a server that names more is not believed.
inline constexpr std::size_t BRLAPI_MOST_CELLS = 1024;
// brltty is looked for again only this often, and only while messages come.
inline constexpr double BRLAPI_RECONNECT_INTERVAL_SECONDS = 3.0;
// How long destroying the display waits for its thread.
inline constexpr std::chrono::milliseconds BRLAPI_STOP_WAIT{1000};

// The braille display that brltty drives, through BrlAPI: each message replaces what it shows.
//
// libbrlapi is loaded when the display is made, so the game runs where it is not installed. Its
// calls wait for the server, which may be slow, far away or hung, so a thread of the display's
// own makes all of them; show() only hands the text over. When brltty is not there, or goes
// away, the display shows nothing and connecting is tried again at the next message after
// BRLAPI_RECONNECT_INTERVAL_SECONDS.
class BrlapiDisplay final : public BrailleDisplay {
 public:
  // None when libbrlapi cannot be loaded. Starts connecting at once, without waiting. `clock`
  // must outlive the display and is read on the calling thread only.
  static std::unique_ptr<BrlapiDisplay> load(MonotonicClock& clock, BrlapiSettings settings = {});
  ~BrlapiDisplay() override;
  BrlapiDisplay(const BrlapiDisplay&) = delete;
  BrlapiDisplay& operator=(const BrlapiDisplay&) = delete;

  // Never waits for the thread; for one thread, the window thread.
  void show(std::string_view text) override;

  // Waits until the thread has carried out everything handed over so far; false when it did
  // not within `limit` (it waits for a server). For tests and tools.
  bool wait_until_idle(std::chrono::milliseconds limit);
  // Whether the thread holds a connection with the display in its hands. For tests and tools.
  bool connected();

  struct Library;
  struct State;

 private:
  using Shared = WorkerShared<State>;
  BrlapiDisplay(MonotonicClock& clock, const Library& calls, BrlapiSettings settings);
  static void run_thread(Shared& s, std::unique_lock<std::mutex>& lock);

  MonotonicClock& clock_;
  WorkerThread<State> worker_;
  std::optional<double> next_connect_;
};

}  // namespace tinbrawl
