/*
 * Holds queued messages until a flush, then offers each one to the outlets in a fixed order,
 * moving on whenever one is absent or reports failure. The system voice ends the chain and reports
 * nothing back. The Prism backend, the automation object and the voice are kept between messages,
 * and the first two have timers that limit how often they are looked for. A single clock reading
 * per message drives those timers, so the steps taken for one message agree on the time.
 */
#include "speech/speech.h"

#include <utility>

#include "text/nul_bytes.h"
#include "text/white_space.h"

namespace tinbrawl {

Speech::Speech(SpeechOutlets outlets, MonotonicClock& clock)
    : outlets_(std::move(outlets)), clock_(clock) {}

// The body runs before the members are destroyed, so the outlet that must free the handle still
// exists. The voice and automation object are declared after the outlets and so are released
// before them.
Speech::~Speech() {
  let_prism_backend_go();
}

void Speech::say(std::string_view text, Interrupt interrupt) {
  if (is_blank(text))
    return;
  pending_.push_back(Message{std::string(text), interrupt == Interrupt::Yes});
}

void Speech::flush() {
  // The queue is emptied first, so a text queued while these are being spoken waits for the next
  // flush instead of changing the vector under the loop.
  const std::vector<Message> messages = std::exchange(pending_, {});
  for (const Message& message : messages) speak_message(message);
}

bool Speech::last_outlet_was_system_voice() const {
  return last_outlet_ == SpeechBackend::SystemVoice;
}

void Speech::speak_message(const Message& message) {
  if (is_blank(message.text))
    return;
  const std::optional<SpeechBackend> previous = last_outlet_;
  const double now = clock_.now_seconds();
  const SpeechBackend outlet = route(message, now);
  // The system voice never talks over a screen reader that has just come back.
  if (outlet != SpeechBackend::SystemVoice && previous == SpeechBackend::SystemVoice && voice_) {
    // Needed only on the change from voice to another outlet; by now that outlet has already been
    // given the text.
    voice_->silence();
  }
  last_outlet_ = outlet;
  if (outlets_.braille_display)
    outlets_.braille_display->show(message.text);
}

SpeechBackend Speech::route(const Message& message, double now) {
  ScreenReaderOutlet* screen_reader = outlets_.screen_reader.get();
  if (screen_reader != nullptr && screen_reader->test_if_running()) {
    // Cancelling must come first: after speak_text it would drop the new text too.
    if (message.interrupt)
      screen_reader->cancel_speech();
    screen_reader->speak_text(message.text);
    screen_reader->braille_text(message.text);
    return SpeechBackend::ScreenReader;
  }
  if (speak_through_prism(message, now))
    return SpeechBackend::Prism;
  if (speak_through_automation_reader(message, now))
    return SpeechBackend::AutomationReader;
  if (speak_through_notifications(message))
    return SpeechBackend::Notifications;
  // Nothing comes back from here, so SystemVoice is recorded even when no voice could be made.
  speak_through_system_voice(message);
  return SpeechBackend::SystemVoice;
}

bool Speech::speak_through_prism(const Message& message, double now) {
  // Checking before searching lets a backend that has just gone be replaced in time for this same
  // message.
  check_prism_backend(now);
  search_prism_backend(now);
  MultiBackendOutlet* prism = outlets_.multi_backend.get();
  if (!prism_backend_ || prism == nullptr)
    return false;
  // The library reads up to the first NUL, so one inside the text would cut the message short.
  const std::string text = without_nul_bytes(message.text);
  if (prism->backend_speak(prism_backend_->handle, text.c_str(), message.interrupt) == 0) {
    // A display that cannot show it changes nothing for the speech.
    if ((prism_backend_->features & BACKEND_FEATURE_BRAILLE) != 0)
      (void)prism->backend_braille(prism_backend_->handle, text.c_str());
    return true;
  }
  // The same message falls through to the system voice; the next one searches again at once.
  let_prism_backend_go();
  // Without this, a search made at 10.0 would bar the next until 13.0, even if the backend failed
  // at 10.5.
  next_search_.reset();
  return false;
}

void Speech::check_prism_backend(double now) {
  if (!prism_backend_)
    return;
  // After a check at 10.0, a message at 10.4 relies on the stored features; one at 11.0 asks
  // again.
  if (next_check_ && now < *next_check_)
    return;
  next_check_ = now + PRISM_CHECK_INTERVAL_SECONDS;
  MultiBackendOutlet* prism = outlets_.multi_backend.get();
  if (prism != nullptr)
    prism_backend_->features = prism->backend_get_features(prism_backend_->handle);
  if (prism == nullptr || (prism_backend_->features & BACKEND_FEATURE_AVAILABLE) == 0) {
    let_prism_backend_go();
    next_search_.reset();  // look for a replacement straight away
  }
}

void Speech::search_prism_backend(double now) {
  if (prism_backend_)
    return;
  if (next_search_ && now < *next_search_)
    return;
  // Set before the outcome is known, so a search that finds nothing also counts against the
  // interval.
  next_search_ = now + PRISM_SEARCH_INTERVAL_SECONDS;
  MultiBackendOutlet* prism = outlets_.multi_backend.get();
  if (prism == nullptr)
    return;
  constexpr std::uint64_t required = BACKEND_FEATURE_AVAILABLE | BACKEND_FEATURE_SPEAK;
  for (const PrismBackendChoice& choice : PRISM_BACKENDS) {
    MultiBackendHandle* handle = prism->registry_create(choice.id);
    if (handle == nullptr)
      continue;
    const std::uint64_t features = prism->backend_get_features(handle);
    // Both bits must be present: a backend reporting only BACKEND_FEATURE_AVAILABLE gives a
    // nonzero result here but is still rejected. Each rejected handle is freed before the next is
    // tried.
    if ((features & required) != required) {
      prism->backend_free(handle);
      continue;
    }
    const std::int32_t result = prism->backend_initialize(handle);
    if (result != BACKEND_INITIALIZED && result != BACKEND_ALREADY_INITIALIZED) {
      prism->backend_free(handle);
      continue;
    }
    prism_backend_ =
        PrismBackend{prism->backend_name(handle).value_or(""), handle, choice.id, features};
    next_check_ = now + PRISM_CHECK_INTERVAL_SECONDS;
    return;
  }
}

void Speech::let_prism_backend_go() {
  if (!prism_backend_)
    return;
  if (outlets_.multi_backend)
    outlets_.multi_backend->backend_free(prism_backend_->handle);
  // Clearing the record makes a second call harmless, so the handle is freed once.
  prism_backend_.reset();
}

bool Speech::speak_through_automation_reader(const Message& message, double now) {
  AutomationReaderOutlet* outlet = outlets_.automation_reader.get();
  if (outlet == nullptr)
    return false;
  if (!automation_object_) {
    // The wait applies only while there is no object. One made at 10.0 and lost at 11.0 is remade
    // from 13.0 on; one lost at 20.0 is remade by the next message.
    if (next_automation_attempt_ && now < *next_automation_attempt_)
      return false;
    next_automation_attempt_ = now + AUTOMATION_READER_RETRY_SECONDS;
    automation_object_ = outlet->create_object();
    if (!automation_object_)
      return false;
  }
  const Interrupt interrupt = message.interrupt ? Interrupt::Yes : Interrupt::No;
  switch (automation_object_->say_string(message.text, interrupt)) {
    case AutomationReader::SayResult::Spoken:
      return true;
    case AutomationReader::SayResult::NotSpoken:
      // Installed but not running: the object stays, and answers as soon as it runs again.
      return false;
    case AutomationReader::SayResult::Lost:
      // A new object is made no sooner than the retry time after the last one, so one that
      // keeps breaking costs at most one creation per interval.
      automation_object_.reset();
      return false;
  }
  return false;
}

bool Speech::speak_through_notifications(const Message& message) {
  NotificationOutlet* outlet = outlets_.notifications.get();
  // A false result, here or from notify, sends the message on to the system voice.
  if (outlet == nullptr || !outlet->screen_reader_running())
    return false;
  return outlet->notify(message.text, message.interrupt ? Interrupt::Yes : Interrupt::No);
}

void Speech::speak_through_system_voice(const Message& message) {
  // A voice that cannot be made now is tried again by the next message that gets this far; this
  // one is lost.
  if (!voice_ && outlets_.system_voice)
    voice_ = outlets_.system_voice->create_voice();
  if (voice_)
    voice_->speak(message.text, message.interrupt);
}

}  // namespace tinbrawl
