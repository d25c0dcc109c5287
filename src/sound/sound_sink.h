#pragma once

#include <string_view>
#include <vector>

#include "things/loop_request.h"

namespace tinbrawl {

// Where the per-frame services hand sounds. The sound engine implements it; the simulator and
// tests record it. Window thread only.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void play(std::string_view group, float pan, float volume, float pitch,
                    float delay_seconds) = 0;
  virtual void set_continuous(const std::vector<LoopRequest>& loops) = 0;
  virtual void set_master_volume(float volume) = 0;
};

}  // namespace tinbrawl
