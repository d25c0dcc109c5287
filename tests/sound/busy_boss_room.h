#pragma once

// Everything at once that a boss fight can bring: the boss, bombs and shots, the room's loops and
// a burst of hits and blasts, all at full volume, frame by frame. Heard through the engine alone
// and from a recording of the engine's output.

#include <iterator>
#include <string>
#include <vector>

#include "sound/sound_engine.h"
#include "things/loop_request.h"

namespace tinbrawl::testing_support {

class BusyBossRoom {
 public:
  static constexpr int FRAMES = 150;  // three seconds of 20 ms frames
  static constexpr double FRAME_SECONDS = 0.02;

  BusyBossRoom() {
    const char* const loop_groups[] = {"boss6_move", "boss6_move",    "boss6_move", "disc_flying",
                                       "fan_whine",  "amb_warehouse", "loc_health", "door_locator",
                                       "loc_money",  "floppy_flying", "boss1_move", "paper_flying"};
    for (size_t i = 0; i < std::size(loop_groups); ++i) {
      loops_.push_back({"loop " + std::to_string(i), loop_groups[i],
                        static_cast<float>(i % 5) / 2.0f - 1.0f, 1.0f, 1.0f});
    }
  }

  // What the game asks of the engine in frame `frame`: the loops swing from side to side, and
  // every third frame three hits land.
  void ask(int frame, SoundEngine& engine) {
    const char* const hits[] = {"bomb_burst", "boss_hit",    "hit_sledge",      "dialup_blast",
                                "boss_ram",   "modem_blast", "soundcard_blast", "thunder"};
    for (LoopRequest& loop : loops_) loop.pan = -loop.pan * 0.9f;
    engine.set_continuous(loops_);
    if (frame % 3 == 0) {
      for (int n = 0; n < 3; ++n) engine.play({.group = hits[(frame + n) % std::size(hits)]});
    }
  }

 private:
  std::vector<LoopRequest> loops_;
};

}  // namespace tinbrawl::testing_support
