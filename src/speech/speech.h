#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "speech/monotonic_clock.h"
#include "speech/outlets.h"
#include "speech/speech_sink.h"

namespace tinbrawl {

// Which outlet spoke a message. On Windows these are NVDA, Prism, JAWS's automation object, UI
// Automation and the Windows voice; on Linux speech-dispatcher takes the screen reader's place
// and espeak-ng the system voice's.
enum class SpeechBackend : std::uint8_t {
  ScreenReader = 0,
  Prism = 1,
  SystemVoice = 2,
  AutomationReader = 3,
  Notifications = 4,
};

struct PrismBackendChoice {
  std::string_view screen_reader;
  std::uint64_t id;
};

// The multi-backend outlet's backends the router asks for, most wanted first.
inline constexpr std::array<PrismBackendChoice, 9> PRISM_BACKENDS = {{
    {"JAWS", 0xAC3D60E9BD84B53E},
    {"ZoomText", 0xAE439D62DC7B1479},
    {"SystemAccess", 0x8380F2A37B2C3EB6},
    {"NVDA", 0x89CC19C5C4AC1A56},
    {"ZDSR", 0x3D93C56C9E7F2A2E},
    {"PCTalker", 0x344B951962E3B835},
    {"BoyPCReader", 0x285ABA1C16F3300F},
    {"SenseReader", 0xED4760890B55C2F2},
    {"WindowEyes", 0x9120D89908785C13},
}};

// How long a failed search for a backend keeps the router from searching again, and how long a
// backend in use goes untested.
inline constexpr double PRISM_SEARCH_INTERVAL_SECONDS = 3.0;
inline constexpr double PRISM_CHECK_INTERVAL_SECONDS = 1.0;
// How long an automation object that could not be made keeps the router from trying again: as
// long as a failed backend search, so a screen reader started while the game runs is followed
// as soon.
inline constexpr double AUTOMATION_READER_RETRY_SECONDS = PRISM_SEARCH_INTERVAL_SECONDS;

// The multi-backend backend in use.
struct PrismBackend {
  std::string name;  // empty when the library gave none
  MultiBackendHandle* handle = nullptr;
  std::uint64_t id = 0;
  std::uint64_t features = 0;  // as the backend last reported them
};

// Keeps the program's spoken messages in order and, once a frame, hands each to the first outlet
// that can take it: the screen reader, then the multi-backend outlet, then the automation object,
// then the system's notifications while it says a screen reader runs, then the system voice. The
// outlet is chosen afresh for every message, so a screen reader started or closed while the game
// runs is followed at once. The outlet that speaks a message also shows it in braille when it
// can, after the speech; so does a braille display of the table's own. Window thread only; no
// locks, no threads.
class Speech final : public SpeechSink {
 public:
  // `clock` must outlive the router.
  Speech(SpeechOutlets outlets, MonotonicClock& clock);
  ~Speech() override;
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  // Queues the text; empty and white-space-only texts are dropped. Nothing is spoken yet.
  void say(std::string_view text, Interrupt interrupt) override;
  // Speaks everything queued, in order. With nothing queued no outlet is touched.
  void flush() override;
  bool last_outlet_was_system_voice() const override;

  std::optional<SpeechBackend> last_outlet() const { return last_outlet_; }
  const std::optional<PrismBackend>& prism_backend() const { return prism_backend_; }
  std::size_t pending_count() const { return pending_.size(); }

 private:
  struct Message {
    std::string text;
    bool interrupt = false;
  };

  void speak_message(const Message& message);
  SpeechBackend route(const Message& message, double now);
  bool speak_through_prism(const Message& message, double now);
  bool speak_through_automation_reader(const Message& message, double now);
  bool speak_through_notifications(const Message& message);
  void check_prism_backend(double now);
  void search_prism_backend(double now);
  void let_prism_backend_go();
  void speak_through_system_voice(const Message& message);

  std::vector<Message> pending_;
  SpeechOutlets outlets_;
  MonotonicClock& clock_;
  std::optional<PrismBackend> prism_backend_;
  std::optional<double> next_search_;
  std::optional<double> next_check_;
  std::optional<SpeechBackend> last_outlet_;
  std::unique_ptr<AutomationReader> automation_object_;
  std::optional<double> next_automation_attempt_;
  std::unique_ptr<SystemVoice> voice_;
};

}  // namespace tinbrawl
