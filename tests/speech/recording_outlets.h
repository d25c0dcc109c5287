#pragma once

// Outlets that write every call into one shared log, so a test can check the order of calls
// across all outlets, and a clock that only moves when the test moves it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "speech/monotonic_clock.h"
#include "speech/outlets.h"

namespace tinbrawl {

using CallLog = std::vector<std::string>;

class FakeClock final : public MonotonicClock {
 public:
  double now_seconds() override {
    // Counted so that a test can hold the router to one reading per message.
    ++reads;
    return now;
  }
  double now = 0.0;
  int reads = 0;
};

// With `braille` set it stands for a screen reader with a braille display; otherwise it keeps
// the interface's own braille_text, which does nothing.
class RecordingScreenReader final : public ScreenReaderOutlet {
 public:
  // running is a reference and follows the rig as a test changes it; braille is copied and stays
  // fixed for this reader's life.
  RecordingScreenReader(CallLog& log, const bool& running, bool braille)
      : log_(log), running_(running), braille_(braille) {}
  bool test_if_running() override {
    log_.push_back("reader.test");
    return running_;
  }
  void speak_text(std::string_view text) override {
    log_.push_back("reader.speak " + std::string(text));
  }
  void cancel_speech() override { log_.push_back("reader.cancel"); }
  void braille_text(std::string_view text) override {
    if (braille_)
      log_.push_back("reader.braille " + std::string(text));
    else
      ScreenReaderOutlet::braille_text(text);
  }

 private:
  CallLog& log_;
  const bool& running_;
  bool braille_;
};

// How one backend id of the multi-backend outlet behaves. Ids without a script cannot be created.
struct ScriptedBackend {
  std::string label = "";  // stands for the id in the log
  // The defaults describe a backend that works: both bits a search needs, a successful initialise,
  // and 0 from speak, where tests use a nonzero value for failure.
  std::uint64_t features = BACKEND_FEATURE_AVAILABLE | BACKEND_FEATURE_SPEAK;
  std::int32_t initialize_result = BACKEND_INITIALIZED;
  std::optional<std::string> name = std::nullopt;
  std::int32_t speak_result = 0;
  std::int32_t braille_result = 0;
};

class RecordingMultiBackend final : public MultiBackendOutlet {
 public:
  RecordingMultiBackend(CallLog& log, std::map<std::uint64_t, ScriptedBackend>& backends)
      : log_(log), backends_(backends) {}
  // A slot still live here was created and not given back. The router must free its backend before
  // it lets go of this outlet.
  ~RecordingMultiBackend() override {
    for (const Slot& slot : slots_) {
      EXPECT_FALSE(slot.live) << "backend " << label(slot.id) << " was never freed";
    }
  }

  // The attempt is logged before the script is looked up, so ids without a script show up in the
  // search order too.
  MultiBackendHandle* registry_create(std::uint64_t backend_id) override {
    log_.push_back("prism.create " + label(backend_id));
    if (backends_.count(backend_id) == 0)
      return nullptr;
    // Slots are marked dead when freed but stay in the deque, so an old handle still points at a
    // Slot and its misuse can be reported.
    slots_.push_back(Slot{backend_id, true});
    return reinterpret_cast<MultiBackendHandle*>(&slots_.back());
  }
  std::uint64_t backend_get_features(MultiBackendHandle* backend) override {
    const Slot& slot = live_slot(backend, "features");
    // Read from the script at the time of the call. at() throws if a test removes the script of a
    // backend that is still held.
    return backends_.at(slot.id).features;
  }
  std::int32_t backend_initialize(MultiBackendHandle* backend) override {
    const Slot& slot = live_slot(backend, "initialize");
    return backends_.at(slot.id).initialize_result;
  }
  std::optional<std::string> backend_name(MultiBackendHandle* backend) override {
    const Slot& slot = live_slot(backend, "name");
    return backends_.at(slot.id).name;
  }
  std::int32_t backend_speak(MultiBackendHandle* backend, const char* text,
                             bool interrupt) override {
    const Slot& slot = live_slot(backend, interrupt ? "speak!" : "speak");
    // live_slot has just added the line for this call, so the text is appended to the last entry.
    // As a C string it ends at its first NUL, so a NUL left in by the router would show as a cut
    // text.
    log_.back() += " " + std::string(text);
    return backends_.at(slot.id).speak_result;
  }
  void backend_free(MultiBackendHandle* backend) override {
    Slot& slot = live_slot(backend, "free");
    slot.live = false;
  }
  std::int32_t backend_braille(MultiBackendHandle* backend, const char* text) override {
    const Slot& slot = live_slot(backend, "braille");
    log_.back() += " " + std::string(text);
    return backends_.at(slot.id).braille_result;
  }

  int live_handles() const {
    int live = 0;
    for (const Slot& slot : slots_) live += slot.live ? 1 : 0;
    return live;
  }

 private:
  struct Slot {
    std::uint64_t id;
    bool live;
  };

  std::string label(std::uint64_t id) const {
    const auto found = backends_.find(id);
    if (found != backends_.end())
      return found->second.label;
    // "0x", 16 digits and the terminator make 19.
    char hex[19];
    std::snprintf(hex, sizeof hex, "0x%016llX", static_cast<unsigned long long>(id));
    return hex;
  }

  // Undoes the cast made in registry_create, logs the call and reports use after free. EXPECT_TRUE
  // does not stop the call, so the scripted answer is still given and the test runs on.
  Slot& live_slot(MultiBackendHandle* backend, const char* call) {
    Slot& slot = *reinterpret_cast<Slot*>(backend);
    log_.push_back(std::string("prism.") + call + " " + label(slot.id));
    EXPECT_TRUE(slot.live) << call << " on freed backend " << label(slot.id);
    return slot;
  }

  CallLog& log_;
  std::map<std::uint64_t, ScriptedBackend>& backends_;
  std::deque<Slot> slots_;  // a deque keeps the handles stable
};

class RecordingAutomationReader final : public AutomationReader {
 public:
  RecordingAutomationReader(CallLog& log, const SayResult& answer) : log_(log), answer_(answer) {}
  // Logged so tests can tell an object that is kept from one that is dropped and made again.
  ~RecordingAutomationReader() override { log_.push_back("jaws.release"); }
  SayResult say_string(std::string_view text, Interrupt interrupt) override {
    log_.push_back((interrupt == Interrupt::Yes ? "jaws.say! " : "jaws.say ") + std::string(text));
    return answer_;
  }

 private:
  CallLog& log_;
  const SayResult& answer_;
};

class RecordingAutomationReaderOutlet final : public AutomationReaderOutlet {
 public:
  RecordingAutomationReaderOutlet(CallLog& log, const bool& installed,
                                  const AutomationReader::SayResult& answer)
      : log_(log), installed_(installed), answer_(answer) {}
  std::unique_ptr<AutomationReader> create_object() override {
    log_.push_back(installed_ ? "jaws.create" : "jaws.create failed");
    if (!installed_)
      return nullptr;
    // The object shares the outlet's answer reference, so a changed jaws_answer reaches one that
    // already exists.
    return std::make_unique<RecordingAutomationReader>(log_, answer_);
  }

 private:
  CallLog& log_;
  const bool& installed_;
  const AutomationReader::SayResult& answer_;
};

class RecordingNotifications final : public NotificationOutlet {
 public:
  RecordingNotifications(CallLog& log, const bool& flag, const bool& raised)
      : log_(log), flag_(flag), raised_(raised) {}
  bool screen_reader_running() override {
    log_.push_back(flag_ ? "uia.flag on" : "uia.flag off");
    return flag_;
  }
  bool notify(std::string_view text, Interrupt interrupt) override {
    // A refused notification is logged with its text and " (failed)", which keeps it apart from
    // one that was not tried.
    log_.push_back((interrupt == Interrupt::Yes ? "uia.notify! " : "uia.notify ") +
                   std::string(text) + (raised_ ? "" : " (failed)"));
    return raised_;
  }

 private:
  CallLog& log_;
  const bool& flag_;
  const bool& raised_;
};

class RecordingVoice final : public SystemVoice {
 public:
  explicit RecordingVoice(CallLog& log) : log_(log) {}
  ~RecordingVoice() override { log_.push_back("voice.release"); }
  void speak(std::string_view text, bool interrupt) override {
    log_.push_back((interrupt ? "voice.speak! " : "voice.speak ") + std::string(text));
  }
  void silence() override { log_.push_back("voice.silence"); }

 private:
  CallLog& log_;
};

class RecordingVoiceOutlet final : public SystemVoiceOutlet {
 public:
  RecordingVoiceOutlet(CallLog& log, const bool& can_create) : log_(log), can_create_(can_create) {}
  std::unique_ptr<SystemVoice> create_voice() override {
    log_.push_back(can_create_ ? "voice.create" : "voice.create failed");
    if (!can_create_)
      return nullptr;
    return std::make_unique<RecordingVoice>(log_);
  }

 private:
  CallLog& log_;
  const bool& can_create_;
};

class RecordingBrailleDisplay final : public BrailleDisplay {
 public:
  explicit RecordingBrailleDisplay(CallLog& log) : log_(log) {}
  void show(std::string_view text) override { log_.push_back("display.show " + std::string(text)); }

 private:
  CallLog& log_;
};

// Which outlets a rig's table holds.
struct OutletsPresent {
  // By default the table holds the reader, Prism and the voice; the others are asked for by name,
  // as in {.jaws = true}.
  bool reader = true;
  bool prism = true;
  bool voice = true;
  bool jaws = false;            // the automation object's outlet
  bool notifications = false;   // the system's notifications
  bool reader_braille = false;  // the screen reader has a braille display
  bool display = false;         // a braille display of the table's own
};

// Everything a router test scripts and observes. It must outlive the router made from it.
struct OutletRig {
  // An outlet left out stays a null pointer in the table. Calling this again gives a second set
  // that shares the same log and script, so the calls of two routers appear in one sequence.
  SpeechOutlets outlets(OutletsPresent present = {}) {
    SpeechOutlets table;
    if (present.reader)
      table.screen_reader =
          std::make_unique<RecordingScreenReader>(log, reader_running, present.reader_braille);
    if (present.prism)
      table.multi_backend = std::make_unique<RecordingMultiBackend>(log, backends);
    if (present.jaws)
      table.automation_reader =
          std::make_unique<RecordingAutomationReaderOutlet>(log, jaws_installed, jaws_answer);
    if (present.notifications)
      table.notifications =
          std::make_unique<RecordingNotifications>(log, screen_reader_flag, notification_raised);
    if (present.voice)
      table.system_voice = std::make_unique<RecordingVoiceOutlet>(log, voice_creatable);
    if (present.display)
      table.braille_display = std::make_unique<RecordingBrailleDisplay>(log);
    return table;
  }

  // The calls logged since the last time this was asked.
  CallLog take_log() { return std::exchange(log, {}); }

  CallLog log;
  FakeClock clock;
  // Not running by default, so a message goes past the reader unless a test turns it on.
  bool reader_running = false;
  bool voice_creatable = true;
  bool jaws_installed = true;
  AutomationReader::SayResult jaws_answer = AutomationReader::SayResult::Spoken;
  bool screen_reader_flag = true;
  bool notification_raised = true;
  // Empty by default, so a search tries the ids and finds nothing.
  std::map<std::uint64_t, ScriptedBackend> backends;
};

}  // namespace tinbrawl
