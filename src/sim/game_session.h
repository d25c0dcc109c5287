#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/game.h"
#include "rng/rng.h"
#include "sim/script.h"

namespace tinbrawl::sim {

struct SessionOptions {
  uint64_t seed = 1;
  Computer computer = Computer::Amd;
  Difficulty difficulty = Difficulty::Normal;
  bool extra_speech = true;
  std::string saves_folder;
};

// One game driven by a script on a virtual clock, as the window would drive it: keys go to the
// game, every 20 ms tick polls the held keys and updates the game, and after every tick and key
// the outputs are written out as transcript lines.
class GameSession {
 public:
  using LineSink = std::function<void(const std::string&)>;

  GameSession(const SessionOptions& options, LineSink sink);

  void run(const Script& script);
  void execute(const Command& command);

  const std::optional<Game>& game() const { return game_; }
  uint64_t ticks() const { return ticks_; }

 private:
  void key_down(const Key& key, bool shift);
  void key_up(const Key& key);
  void tick();
  void services();
  void set_physical(const Key& key, bool down);

  SessionOptions options_;
  LineSink sink_;
  Rng program_rng_;
  std::optional<Game> game_;
  uint64_t ticks_ = 0;
  std::array<bool, 5> physically_down_{};
  // The settings a new game copies; the defaults of a first run.
  bool targeting_beep_ = false;
  bool targeting_beep_easy_ = true;
  uint32_t volume_ = 8;
};

}  // namespace tinbrawl::sim
