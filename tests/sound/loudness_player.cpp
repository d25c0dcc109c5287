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
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "game/game_fixture.h"
#include "saves/settings.h"
#include "sound/output_sdl.h"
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
// A stretch of sound is where some 10 ms window reaches this level.
constexpr double SOUNDING = 0.001;

void sleep_seconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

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
  if (!engine.has_stream() || engine.groups().empty()) {
    std::cerr << "no output stream, or no sounds.dat in " << game_folder << "\n";
    return 3;
  }
  // A sound server may take a moment to start pulling from a new stream.
  engine.play("menu_move", 0.0f, 0.0f, 1.0f, 0.0f);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!engine.voices().empty() && std::chrono::steady_clock::now() < give_up)
    sleep_seconds(0.01);
  if (!engine.voices().empty()) {
    std::cerr << "the output stream never ran the callback\n";
    return 4;
  }
  sleep_seconds(PAUSE_SECONDS);

  for (const FootstepInfo& floor : FOOTSTEP_TABLE) {
    for (int i = 0; i < STEPS; ++i) {
      engine.play(floor.group, 0.0f, static_cast<float>(FOOTSTEP_VOLUME), 1.0f, 0.0f);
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

struct Recording {
  std::vector<float> samples;
  size_t channels = 1;
  size_t rate = 1;
  size_t frames() const { return samples.size() / channels; }
};

double db(double power) {
  return power > 0 ? 10.0 * std::log10(power) : -200.0;
}

// Cookbook biquads at any rate, for the ear's weighting: a shelf that lifts the presence range,
// and a high-pass that drops what is too low to weigh.
class Biquad {
 public:
  static Biquad high_shelf(double hz, double q, double gain_db, double rate) {
    const double a = std::pow(10.0, gain_db / 40.0), w = 2 * std::numbers::pi * hz / rate;
    const double cw = std::cos(w), sa = 2.0 * std::sqrt(a) * std::sin(w) / (2.0 * q);
    const double a0 = (a + 1) - (a - 1) * cw + sa;
    return Biquad(a * ((a + 1) + (a - 1) * cw + sa) / a0, -2 * a * ((a - 1) + (a + 1) * cw) / a0,
                  a * ((a + 1) + (a - 1) * cw - sa) / a0, 2 * ((a - 1) - (a + 1) * cw) / a0,
                  ((a + 1) - (a - 1) * cw - sa) / a0);
  }
  static Biquad high_pass(double hz, double q, double rate) {
    const double w = 2 * std::numbers::pi * hz / rate, cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q), a0 = 1 + alpha;
    return Biquad((1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0,
                  (1 - alpha) / a0);
  }
  double run(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  Biquad(double b0, double b1, double b2, double a1, double a2)
      : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Gated loudness (dB of the mean power of the weighted signal, about LUFS) and peak (dBFS) of
// frames [first, last).
std::pair<double, double> loudness(const Recording& r, size_t first, size_t last) {
  const size_t block = r.rate / 20, hop = r.rate / 100;
  const double rate = static_cast<double>(r.rate);
  double peak = 0.0;
  std::vector<double> squares((last - first) * r.channels);
  for (size_t c = 0; c < r.channels; ++c) {
    Biquad shelf = Biquad::high_shelf(1681.97, 0.7072, 4.0, rate);
    Biquad high = Biquad::high_pass(38.13, 0.5003, rate);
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
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Recording r;
  r.channels = channels;
  r.rate = rate;
  r.samples.resize(bytes.size() / sizeof(float));
  std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * sizeof(float));
  const auto seconds = [rate](size_t frames) {
    return static_cast<double>(frames) / static_cast<double>(rate);
  };
  if (!segments) {
    const auto [loud, peak] = loudness(r, 0, r.frames());
    std::printf("0 %.2f %.2f %.2f\n", seconds(r.frames()), loud, peak);
    return 0;
  }
  const size_t window = rate / 100;
  const size_t pause_windows = static_cast<size_t>(SEGMENT_PAUSE_SECONDS * 100);
  size_t begin = 0, last_sounding = 0;
  bool open = false;
  const auto close = [&] {
    // A click shorter than a block is weighed over one block.
    const size_t first = begin * window;
    const size_t last =
        std::min(r.frames(), std::max((last_sounding + 1) * window, first + rate / 20));
    const auto [loud, peak] = loudness(r, first, last);
    std::printf("%.2f %.2f %.2f %.2f\n", seconds(first), seconds(last), loud, peak);
  };
  for (size_t w = 0; w < r.frames() / window; ++w) {
    bool sounding = false;
    for (size_t i = w * window * channels; i < (w + 1) * window * channels && !sounding; ++i)
      sounding = std::abs(r.samples[i]) >= SOUNDING;
    if (!sounding)
      continue;
    if (open && w - last_sounding > pause_windows) {
      close();
      open = false;
    }
    if (!open) {
      begin = w;
      open = true;
    }
    last_sounding = w;
  }
  if (open)
    close();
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
