#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "things/interrupt.h"

namespace tinbrawl {

// The places a spoken message can go. Each platform fills in what it has; any of them may
// be absent. All calls come from the window thread. Texts are UTF-8; an outlet that needs another
// encoding converts them itself.

// A screen reader reached directly (NVDA's controller client on Windows, speech-dispatcher on
// Linux). It holds no state the router relies on: it is asked whether it runs before every
// message.
class ScreenReaderOutlet {
 public:
  virtual ~ScreenReaderOutlet() = default;
  // True when the screen reader can take a message right now.
  virtual bool test_if_running() = 0;
  // Queues the text behind what the screen reader is saying.
  virtual void speak_text(std::string_view text) = 0;
  // Cuts off what it is saying and drops what it has queued.
  virtual void cancel_speech() = 0;
  // Puts the text on the screen reader's braille display, once it has been handed the speech.
  // A screen reader without braille does nothing.
  virtual void braille_text(std::string_view /*text*/) {}
};

// backend_braille's answer for a library that has no braille call.
inline constexpr std::int32_t BACKEND_NOT_IMPLEMENTED = 3;

// Opaque handle of one backend of a multi-backend outlet, owned by the outlet's library until it
// is freed with backend_free.
struct MultiBackendHandle;

// A speech library that reaches several screen readers through a registry of backends, each known
// by a 64-bit id (Prism on Windows; absent on Linux). The library's context lives inside the
// outlet.
class MultiBackendOutlet {
 public:
  virtual ~MultiBackendOutlet() = default;
  // A handle for the backend with this id, or null when that screen reader cannot be used.
  virtual MultiBackendHandle* registry_create(std::uint64_t backend_id) = 0;
  virtual std::uint64_t backend_get_features(MultiBackendHandle* backend) = 0;
  // 0 on success; see BACKEND_ALREADY_INITIALIZED.
  virtual std::int32_t backend_initialize(MultiBackendHandle* backend) = 0;
  // The backend's display name; nullopt when the library gives none.
  virtual std::optional<std::string> backend_name(MultiBackendHandle* backend) = 0;
  // `text` is NUL-terminated UTF-8. 0 when the text was accepted.
  virtual std::int32_t backend_speak(MultiBackendHandle* backend, const char* text,
                                     bool interrupt) = 0;
  virtual void backend_free(MultiBackendHandle* backend) = 0;
  // Puts NUL-terminated UTF-8 text on the backend's braille display; asked only of a backend
  // that reports BACKEND_FEATURE_BRAILLE. 0 when it was shown; a library without the call gives
  // BACKEND_NOT_IMPLEMENTED.
  virtual std::int32_t backend_braille(MultiBackendHandle* /*backend*/, const char* /*text*/) {
    return BACKEND_NOT_IMPLEMENTED;
  }
};

// Feature bits of a multi-backend backend. A new backend needs both; one in use is let go as soon
// as it stops reporting FEATURE_AVAILABLE.
inline constexpr std::uint64_t BACKEND_FEATURE_AVAILABLE = std::uint64_t{1} << 0;
inline constexpr std::uint64_t BACKEND_FEATURE_SPEAK = std::uint64_t{1} << 56;
// The backend can put text on a braille display (backend_braille).
inline constexpr std::uint64_t BACKEND_FEATURE_BRAILLE = std::uint64_t{1} << 4;

// Results of backend_initialize that accept the backend.
inline constexpr std::int32_t BACKEND_INITIALIZED = 0;
inline constexpr std::int32_t BACKEND_ALREADY_INITIALIZED = 15;

// A screen reader's automation object (JAWS's COM object on Windows), made by the system and
// owned by the router once made; dropping it releases the object.
class AutomationReader {
 public:
  virtual ~AutomationReader() = default;
  enum class SayResult : uint8_t {
    Spoken,     // the screen reader took the text
    NotSpoken,  // the object answered, but its screen reader is not speaking now
    Lost,       // the call failed: the object is no longer usable
  };
  // `interrupt` flushes what the screen reader is saying before the text; otherwise it queues.
  virtual SayResult say_string(std::string_view text, Interrupt interrupt) = 0;
};

// Where automation objects come from. Making one may cost a registry search, so the router asks
// at a bounded rate.
class AutomationReaderOutlet {
 public:
  virtual ~AutomationReaderOutlet() = default;
  // A new object, or null when none can be made now (no such screen reader installed).
  virtual std::unique_ptr<AutomationReader> create_object() = 0;
};

// The system's own accessibility channel (UI Automation notifications on Windows), which any
// listening screen reader hears without a library of its own.
class NotificationOutlet {
 public:
  virtual ~NotificationOutlet() = default;
  // True when the system says a screen reader is running.
  virtual bool screen_reader_running() = 0;
  // Raises the text; `interrupt` makes it replace what is still being said of earlier ones.
  // False when it could not be raised (no window yet, or the call failed).
  virtual bool notify(std::string_view text, Interrupt interrupt) = 0;
};

// A voice object of the system voice (SAPI on Windows, espeak-ng on Linux). Owned by the router
// once created; dropping it releases the voice.
class SystemVoice {
 public:
  virtual ~SystemVoice() = default;
  // Speaks the text literally, never as markup. `interrupt` first drops what the voice is
  // saying and has queued; otherwise the text waits its turn.
  virtual void speak(std::string_view text, bool interrupt) = 0;
  // Stops speaking at once and drops the queue.
  virtual void silence() = 0;
};

// The system voice: always the last resort, so it is asked to make a voice only when a message
// actually needs one.
class SystemVoiceOutlet {
 public:
  virtual ~SystemVoiceOutlet() = default;
  // A new voice, or null when none can be made now (it is asked again for a later message).
  virtual std::unique_ptr<SystemVoice> create_voice() = 0;
};

// A braille display reached beside the speech outlets (brltty's BrlAPI on Linux), which shows
// every message whichever outlet speaks it. Showing never makes the caller wait.
class BrailleDisplay {
 public:
  virtual ~BrailleDisplay() = default;
  // Replaces what the display shows with the text (UTF-8).
  virtual void show(std::string_view text) = 0;
};

// The outlet table, filled once at start-up and never changed afterwards.
struct SpeechOutlets {
  std::unique_ptr<ScreenReaderOutlet> screen_reader;
  std::unique_ptr<MultiBackendOutlet> multi_backend;
  std::unique_ptr<AutomationReaderOutlet> automation_reader;  // none on Linux
  std::unique_ptr<NotificationOutlet> notifications;          // none on Linux
  std::unique_ptr<SystemVoiceOutlet> system_voice;
  std::unique_ptr<BrailleDisplay> braille_display;  // none on most systems
};

}  // namespace tinbrawl
