#pragma once

#include "main/services.h"
#include "sound/sound_engine.h"

namespace tinbrawl {

// Lets the per-frame services hand sounds to the engine. Window thread only.
class SoundEngineSink final : public SoundSink {
 public:
  explicit SoundEngineSink(SoundEngine& engine) : engine_(engine) {}

  void play(std::string_view group, float pan, float volume, float pitch,
            float delay_seconds) override {
    engine_.play(group, pan, volume, pitch, delay_seconds);
  }
  void set_continuous(const std::vector<LoopRequest>& loops) override {
    engine_.set_continuous(loops);
  }
  void set_master_volume(float volume) override { engine_.set_master_volume(volume); }

 private:
  SoundEngine& engine_;
};

}  // namespace tinbrawl
