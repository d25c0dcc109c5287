#pragma once

#include <optional>
#include <string>

#include "things/sound_placement.h"

namespace tinbrawl {

// One continuous sound wanted this frame. The key names the source, so a source keeps its voice
// from frame to frame while it moves.
struct LoopRequest {
  std::string key;
  std::string group;
  float pan = 0.0f;
  float volume = 1.0f;
  float pitch = 1.0f;
  // Where the source is, for headphones; none for sounds of the whole room, which keep their pan.
  std::optional<SoundOffset> offset = std::nullopt;
};

}  // namespace tinbrawl
