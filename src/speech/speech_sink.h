#pragma once

#include <string_view>

#include "things/interrupt.h"

namespace tinbrawl {

// Where the per-frame services hand speech. The speech router implements it; the simulator and
// tests record it. Window thread only.
class SpeechSink {
 public:
  virtual ~SpeechSink() = default;
  virtual void say(std::string_view text, Interrupt interrupt) = 0;
  virtual void flush() = 0;
  // True when the last message went to the system voice rather than a screen reader, so a
  // message box (which a screen reader would read itself) is also spoken.
  virtual bool last_outlet_was_system_voice() const = 0;
};

}  // namespace tinbrawl
