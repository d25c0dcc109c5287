#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "things/enums.h"
#include "things/loop_request.h"
#include "things/sound_placement.h"

namespace tinbrawl {

// Why no sound at all can be heard, as the sound engine found when it started.
enum class SoundSilence : uint8_t {
  None,
  NoSoundsFile,       // sounds.dat is not in the game folder
  DamagedSoundsFile,  // it cannot be read, or holds no sound this game can play
  NoDevice,           // there is no output device, or it cannot be started
};
inline constexpr size_t SOUND_SILENCE_COUNT = count_through(SoundSilence::NoDevice);

// A one-shot sound as the per-frame services hand it on; the group's text need only last the call.
struct OneShotRequest {
  std::string_view group;
  float pan = 0.0f;  // -1 (left) to 1 (right)
  float volume = 1.0f;
  float pitch = 1.0f;
  float delay_seconds = 0.0f;
  // Where it comes from, heard in headphone mode; without one, or with headphones off, the
  // sound is panned.
  std::optional<SoundOffset> offset = std::nullopt;
};

// Where the per-frame services hand sounds. The sound engine implements it; the simulator and
// tests record it. Window thread only.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void play(const OneShotRequest& sound) = 0;
  virtual void set_continuous(const std::vector<LoopRequest>& loops) = 0;
  virtual void set_master_volume(float volume) = 0;
  virtual void set_headphones(Headphones mode) = 0;
};

}  // namespace tinbrawl
