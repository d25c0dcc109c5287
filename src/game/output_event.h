#pragma once

#include <optional>
#include <string>
#include <variant>

#include "things/interrupt.h"
#include "things/sound_placement.h"

namespace tinbrawl {

// What game and front-end code produce instead of speaking or playing directly; the per-frame
// services hand these on in order.
struct Speak {
  std::string text;
  Interrupt interrupt = Interrupt::No;
  bool extra = false;  // dropped when extra speech is off
};

struct PlaySound {
  std::string group;
  double pan = 0.0;  // -1 left to 1 right
  double volume = 1.0;
  double pitch = 1.0;
  double delay_seconds = 0.0;
  // Where the source is, for headphones; none for a sound of no place, which keeps its pan.
  std::optional<SoundOffset> offset = std::nullopt;
};

struct CheatReport {
  std::string text;
};

// The window closes 1.5 seconds later.
struct CloseSoon {};

using OutputEvent = std::variant<Speak, PlaySound, CheatReport, CloseSoon>;

}  // namespace tinbrawl
