// The two halves of the loudness test that loudness_by_ear.sh runs against a private PulseAudio
// server:
//   sound_loudness_player play GAME_FOLDER   plays, through the game's own sound engine, output
//       and pack at the default volume, every floor's footsteps and every locator one cell from
//       the player, each followed by a pause; prints one label a line, in playing order
//   sound_loudness_player measure FILE CHANNELS RATE [segments]
//       the loudness and peak of a recording (raw float32, interleaved): of the whole of it, or of
//       each stretch of sound between pauses of SEGMENT_PAUSE_SECONDS or more
// Loudness here is the gated mean power of 50 ms blocks of the signal weighted as the ear weighs
// it (K-weighting; blocks under -70 dB, then those more than 10 dB under the mean of the rest,
// left out), over every channel: what a sound weighs while it sounds, so that a ticking locator,
// a footstep and a sentence compare fairly.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/game_fixture.h"
#include "saves/settings.h"
#include "sound/output_sdl.h"
#include "sound/recordings.h"
#include "sound/sound_engine.h"
#include "things/rooms.h"
#include "things/thing_kinds.h"
#include "things/volume.h"

namespace tinbrawl {
namespace {

constexpr double SEGMENT_PAUSE_SECONDS = 0.6;
constexpr double PAUSE_SECONDS = 0.8;
constexpr double LOOP_SECONDS = 1.2;
constexpr int STEPS = 4;
constexpr double STEP_SECONDS = 0.4;
constexpr double FRAME_SECONDS = 0.02;

using listening::db;
using listening::Recording;
using listening::sleep_seconds;

// The loop list of a game whose one source stands one cell from the player, without the room's
// ambience: what the game asks for when the player stands next to it.
std::vector<LoopRequest> alone(const Game& game) {
  std::vector<LoopRequest> list = game.loop_list();
  std::erase_if(list, [](const LoopRequest& r) { return r.key == "ambience"; });
  return list;
}

struct Source {
  std::string label;
  std::vector<LoopRequest> requests;
};

// Each locator one cell north of the player (ahead), where it is neither panned nor softened.
std::vector<Source> locators_one_cell_away() {
  std::vector<Source> sources;
  for (const ThingKindInfo& kind : THING_KINDS) {
    // Kinds that share a locator are heard once.
    if (std::any_of(sources.begin(), sources.end(),
                    [&](const Source& s) { return s.label == kind.locator; }))
      continue;
    Game game = testing_support::room_game(11, 11, 5, 5);
    game.current_room().things.push_back(
        testing_support::thing_at(static_cast<ThingKind>(&kind - THING_KINDS.data()), 5, 6));
    sources.push_back({std::string(kind.locator), alone(game)});
  }
  struct ItemCase {
    FloorItemKind kind;
    PickupKind pickup;
  };
  for (const ItemCase c : {ItemCase{FloorItemKind::Pickup, PickupKind::Coolant},
                           ItemCase{FloorItemKind::Pickup, PickupKind::TurboButton},
                           ItemCase{FloorItemKind::Pickup, PickupKind::Firewall},
                           ItemCase{FloorItemKind::BackupDisk, PickupKind::Coolant},
                           ItemCase{FloorItemKind::Ammo, PickupKind::Coolant},
                           ItemCase{FloorItemKind::Pins, PickupKind::Coolant}}) {
    Game game = testing_support::room_game(11, 11, 5, 5);
    FloorItem item;
    item.kind = c.kind;
    item.pickup = c.pickup;
    item.x = 5;
    item.y = 6;
    item.id = 1;
    game.current_room().items.push_back(item);
    std::vector<LoopRequest> list = alone(game);
    sources.push_back({list.empty() ? "item" : list.front().group, list});
  }
  Game game = testing_support::room_game(11, 11, 5, 9);
  game.current_room().doors.push_back(Door{0, 0, 5, Direction::North});
  sources.push_back({"door_locator", alone(game)});
  return sources;
}

int play(const std::string& game_folder) {
  SoundEngine engine(game_folder, master_volume(Settings{}.volume), make_sdl_output());
  if (const int problem = listening::ready_to_play(engine, game_folder); problem != 0)
    return problem;
  sleep_seconds(PAUSE_SECONDS);

  for (const FootstepInfo& floor : FOOTSTEP_TABLE) {
    for (int i = 0; i < STEPS; ++i) {
      engine.play({.group = floor.group, .volume = static_cast<float>(FOOTSTEP_VOLUME)});
      sleep_seconds(STEP_SECONDS);
    }
    std::cout << floor.group << " " << FOOTSTEP_VOLUME << std::endl;
    sleep_seconds(PAUSE_SECONDS);
  }
  for (const Source& source : locators_one_cell_away()) {
    if (source.requests.size() != 1) {
      std::cerr << source.label << ": expected one loop, the game asked for "
                << source.requests.size() << "\n";
      return 5;
    }
    const auto stop_at =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(LOOP_SECONDS);
    while (std::chrono::steady_clock::now() < stop_at) {
      engine.set_continuous(source.requests);
      sleep_seconds(FRAME_SECONDS);
    }
    engine.set_continuous({});
    std::cout << source.label << " " << source.requests.front().volume << std::endl;
    sleep_seconds(PAUSE_SECONDS);
  }
  return 0;
}

// Gated loudness (dB of the mean power of the weighted signal, about LUFS) and peak (dBFS) of
// frames [first, last).
std::pair<double, double> loudness(const Recording& r, size_t first, size_t last) {
  const size_t block = r.rate / 20, hop = r.rate / 100;
  const double rate = static_cast<double>(r.rate);
  double peak = 0.0;
  std::vector<double> squares((last - first) * r.channels);
  for (size_t c = 0; c < r.channels; ++c) {
    listening::Biquad shelf = listening::Biquad::high_shelf(1681.97, 0.7072, 4.0, rate);
    listening::Biquad high = listening::Biquad::high_pass(38.13, 0.5003, rate);
    for (size_t f = first; f < last; ++f) {
      const double x = r.samples[f * r.channels + c];
      peak = std::max(peak, std::abs(x));
      const double w = high.run(shelf.run(x));
      squares[(f - first) * r.channels + c] = w * w;
    }
  }
  std::vector<double> powers;
  for (size_t start = 0; start + block <= last - first; start += hop) {
    double sum = 0.0;
    for (size_t i = start * r.channels; i < (start + block) * r.channels; ++i) sum += squares[i];
    powers.push_back(sum / static_cast<double>(block * r.channels));
  }
  const auto gated_mean = [&](double floor) {
    double sum = 0.0;
    size_t n = 0;
    for (double p : powers) {
      if (p >= floor) {
        sum += p;
        ++n;
      }
    }
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  const double absolute = gated_mean(1e-7);
  return {db(gated_mean(absolute * 0.1)), 20.0 * std::log10(std::max(peak, 1e-10))};
}

int measure(const std::string& path, size_t channels, size_t rate, bool segments) {
  const Recording r = listening::read_recording(path, channels, rate);
  if (!segments) {
    const auto [loud, peak] = loudness(r, 0, r.frames());
    std::printf("0 %.2f %.2f %.2f\n", r.seconds(r.frames()), loud, peak);
    return 0;
  }
  for (const auto& [first, sounding_end] :
       listening::sounding_stretches(r, SEGMENT_PAUSE_SECONDS)) {
    // A click shorter than a block is weighed over one block.
    const size_t last = std::min(r.frames(), std::max(sounding_end, first + rate / 20));
    const auto [loud, peak] = loudness(r, first, last);
    std::printf("%.2f %.2f %.2f %.2f\n", r.seconds(first), r.seconds(last), loud, peak);
  }
  return 0;
}

}  // namespace
}  // namespace tinbrawl

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "play")
    return tinbrawl::play(args[1]);
  if ((args.size() == 4 || args.size() == 5) && args[0] == "measure")
    return tinbrawl::measure(args[1], std::stoul(args[2]), std::stoul(args[3]),
                             args.size() == 5 && args[4] == "segments");
  std::cerr << "usage: sound_loudness_player play GAME_FOLDER\n"
               "       sound_loudness_player measure FILE CHANNELS RATE [segments]\n";
  return 2;
}
