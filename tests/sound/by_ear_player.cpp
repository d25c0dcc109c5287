// The playing and measuring halves of sound_by_ear.sh, which records into a private PulseAudio
// server what the player hears from the game's own engine, output and pack at the default volume:
//   sound_by_ear_player play GAME_FOLDER loops|boss|placed|placed-off
//       loops: the loops of three rooms, each starting from silence and stopped at once as the
//         player leaves, then a pause; one label a line
//       boss: the busiest boss fight
//       placed: one locator left, right, ahead, behind and above the player with headphones on
//         (placed-off: off), each followed by a pause; one label and place a line
//   sound_by_ear_player loops|boss|placed FILE
//       measures that recording: the steps where loops start and stop beside the largest inside
//       the steady sound; the run of full-scale samples in the fight; what tells the ears where
//       each placed sound comes from
//   sound_by_ear_player silent FILE
//       counts the buffers lost or left silent in a recording of the real program in play
// Recordings are raw float32, stereo, at 48 kHz. The measuring modes print one line per thing
// measured and exit 0 when it passed, 1 when a check failed, and 3 when a dropout spoilt it (a
// run of exact zeros where sound should be), so that the caller records it once more.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "game/game.h"
#include "game/game_fixture.h"
#include "saves/settings.h"
#include "sound/busy_boss_room.h"
#include "sound/limiter.h"
#include "sound/output_sdl.h"
#include "sound/recordings.h"
#include "sound/sound_engine.h"
#include "things/thing_kinds.h"
#include "things/volume.h"

namespace tinbrawl {
namespace {

using listening::db;
using listening::Recording;
using listening::sleep_seconds;

constexpr size_t RATE = 48000;
constexpr int PASSED = 0;
constexpr int FAILED = 1;
constexpr int DROPOUT = 3;

float default_master() {
  return master_volume(Settings{}.volume);
}

// ---- Loops starting and stopping ----

constexpr double LOOPS_SECONDS = 1.5;
constexpr double LOOPS_PAUSE_SECONDS = 0.8;
// Around a loop's first or last frame, the stretch judged: its fade (8 ms) and a little more.
// Inside, the steady sound away from it.
constexpr double FADE_SIDE_SECONDS = 0.010;
constexpr double OUTSIDE_SIDE_SECONDS = 0.002;
constexpr double STEADY_GAP_SECONDS = 0.02;
constexpr double STEADY_SECONDS = 1.0;

void hold(SoundEngine& engine, const std::vector<LoopRequest>& list, double seconds) {
  const auto stop_at = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < stop_at) {
    engine.set_continuous(list);
    sleep_seconds(0.02);
  }
}

// What the game asks for in three rooms: one emptied, two with things in them. Their sounds are
// smooth (the hush of a closet, the drone of a recycling centre, the hum of an office and the
// cards in them), against which a jump at a start or stop stands out as it would to the ear.
std::vector<std::pair<std::string, std::vector<LoopRequest>>> loop_scenes() {
  std::vector<std::pair<std::string, std::vector<LoopRequest>>> scenes;
  Game closet = testing_support::room_game(7, 9, 3, 3);
  closet.current_room().kind = RoomKind::StorageCloset;
  scenes.emplace_back("closet", closet.loop_list());
  Game recycling = testing_support::room_game(11, 11, 5, 5);
  recycling.current_room().kind = RoomKind::RecyclingCenter;
  recycling.current_room().things.push_back(testing_support::thing_at(ThingKind::SoundCard, 6, 7));
  scenes.emplace_back("recycling_centre", recycling.loop_list());
  Game office = testing_support::room_game(11, 11, 5, 5);
  office.current_room().kind = RoomKind::Office;
  office.current_room().things.push_back(
      testing_support::thing_at(ThingKind::ExpansionCard, 3, 5, 10, 1));
  office.current_room().things.push_back(
      testing_support::thing_at(ThingKind::SoundCard, 7, 6, 10, 2));
  scenes.emplace_back("office", office.loop_list());
  return scenes;
}

int play_loops(SoundEngine& engine) {
  for (const auto& [label, list] : loop_scenes()) {
    hold(engine, list, LOOPS_SECONDS);
    // Leaving the room: every loop stops at once.
    engine.set_continuous({});
    std::cout << label << " " << list.size() << std::endl;
    sleep_seconds(LOOPS_PAUSE_SECONDS);
  }
  return 0;
}

// Over frames [first, last), leaving out the steps into, out of and inside the dropouts.
float largest_step(const Recording& r, size_t first, size_t last, const listening::Spans& lost) {
  float largest = 0.0f;
  for (size_t f = std::max<size_t>(first, 1); f < std::min(last, r.frames()); ++f) {
    if (listening::inside(lost, f) || listening::inside(lost, f - 1))
      continue;
    for (size_t c = 0; c < r.channels; ++c)
      largest = std::max(largest, std::fabs(r.at(f, c) - r.at(f - 1, c)));
  }
  return largest;
}

int loops(const std::string& path) {
  const Recording r = listening::read_recording(path, 2, RATE);
  const size_t fade = r.frames_in(FADE_SIDE_SECONDS);
  const size_t outside = r.frames_in(OUTSIDE_SIDE_SECONDS);
  const size_t gap = r.frames_in(STEADY_GAP_SECONDS);
  const size_t steady = r.frames_in(STEADY_SECONDS);
  int verdict = PASSED;
  double worst = 0.0;
  size_t judged = 0;
  for (const auto& [from, to] : listening::sounding_stretches(r, 0.6)) {
    // The first and last frames that sound at all: the stream is silent between the scenes, and
    // a fade may begin below the level that marks a stretch.
    const auto [first, last] = listening::without_silent_ends(
        r, from > r.frames_in(0.1) ? from - r.frames_in(0.1) : 0, to + r.frames_in(0.1));
    if (last - first < steady + 2 * (gap + fade)) {
      std::printf("FAIL: a stretch of sound of %.3f s at %.3f s, shorter than a scene\n",
                  r.seconds(last - first), r.seconds(first));
      verdict = FAILED;
      continue;
    }
    const listening::Spans lost = listening::dropouts(r, first, last, 1);
    const size_t judged_start = first - std::min(first, outside), judged_stop = last + outside;
    // Where the fade is, a dropout leaves nothing to judge: that is heard again.
    if (listening::touches(lost, judged_start, first + fade) ||
        listening::touches(lost, last - fade, judged_stop)) {
      std::printf("DROPOUT: a run of silence by the start or stop at %.3f s\n", r.seconds(first));
      verdict = verdict == PASSED ? DROPOUT : verdict;
      continue;
    }
    if (!lost.empty())
      std::printf("(%zu silent buffers in the steady sound at %.3f s left out)\n", lost.size(),
                  r.seconds(first));
    const float start = largest_step(r, judged_start, first + fade, lost);
    const float after_start = largest_step(r, first + gap, first + gap + steady, lost);
    const float stop = largest_step(r, last - fade, judged_stop, lost);
    const float before_stop = largest_step(r, last - gap - steady, last - gap, lost);
    for (const auto& [what, step, inside, at] : {std::tuple{"start", start, after_start, first},
                                                 std::tuple{"stop", stop, before_stop, last}}) {
      const double ratio = static_cast<double>(step) / static_cast<double>(inside);
      worst = std::max(worst, ratio);
      ++judged;
      const bool ok = step <= inside;
      std::printf(
          "%-5s at %7.3f s: largest step %.5f, inside the steady sound %.5f (%.2f of it)  %s\n",
          what, r.seconds(at), static_cast<double>(step), static_cast<double>(inside), ratio,
          ok ? "ok" : "FAIL: a click");
      if (!ok)
        verdict = FAILED;
    }
  }
  std::printf("%zu starts and stops: the largest step there is %.2f of the largest inside\n",
              judged, worst);
  return verdict;
}

// ---- The busy boss room ----

constexpr float FULL_SCALE = 0.999f;

int play_boss(SoundEngine& engine) {
  testing_support::BusyBossRoom room;
  for (int frame = 0; frame < testing_support::BusyBossRoom::FRAMES; ++frame) {
    room.ask(frame, engine);
    sleep_seconds(testing_support::BusyBossRoom::FRAME_SECONDS);
  }
  engine.set_continuous({});
  return 0;
}

int boss(const std::string& path) {
  const Recording r = listening::read_recording(path, 2, RATE);
  const std::vector<std::pair<size_t, size_t>> stretches = listening::sounding_stretches(r, 0.3);
  if (stretches.empty()) {
    std::printf("FAIL: nothing was heard\n");
    return FAILED;
  }
  // The fight is the longest stretch; the stream's first sound is far shorter.
  auto fight = *std::max_element(stretches.begin(), stretches.end(), [](auto a, auto b) {
    return a.second - a.first < b.second - b.first;
  });
  fight = listening::without_silent_ends(r, fight.first, fight.second);
  // A buffer the mixer left silent, or one the stream lost, mixes nothing and moves no voice on,
  // so it hides no full-scale sample: it is counted, not recorded again.
  const size_t dropouts = listening::dropouts(r, fight.first, fight.second, 0).size();
  float peak = 0.0f;
  size_t full = 0, runs = 0, near = 0;
  for (size_t c = 0; c < 2; ++c) {
    bool previous_full = false;
    for (size_t f = fight.first; f < fight.second; ++f) {
      const float v = std::fabs(r.at(f, c));
      peak = std::max(peak, v);
      const bool is_full = v >= FULL_SCALE;
      full += is_full ? 1 : 0;
      runs += is_full && previous_full ? 1 : 0;
      near += v >= LIMITER_THRESHOLD * 0.999f ? 1 : 0;
      previous_full = is_full;
    }
  }
  const size_t samples = (fight.second - fight.first) * 2;
  std::printf(
      "busy boss room, %.2f s (%zu silent buffers): peak %.4f (%.2f dBFS); of %zu samples %zu "
      "at full scale, %zu at or above the limiter's threshold, %zu full-scale runs  %s\n",
      r.seconds(fight.second - fight.first), dropouts, static_cast<double>(peak),
      20.0 * std::log10(peak), samples, full, near, runs, runs == 0 ? "ok" : "FAIL: squared off");
  // So busy that it must reach the limiter: quieter, the check would say nothing.
  if (peak < LIMITER_THRESHOLD * 0.99f) {
    std::printf("FAIL: the fight never reached the limiter's threshold\n");
    return FAILED;
  }
  return runs == 0 ? PASSED : FAILED;
}

// ---- Placed for headphones ----

constexpr double PLACED_SECONDS = 1.0;
constexpr double PLACED_PAUSE_SECONDS = 0.7;
// A locator with a bright, broad sound, so that the head's colouring has something to work on.
constexpr ThingKind PLACED_KIND = ThingKind::Cassette;

struct Placement {
  const char* label;
  int32_t x, y;
  bool up_high;
};
// The player stands on (5, 5) facing north, which is +y.
constexpr Placement PLACEMENTS[] = {
    {"left", 3, 5, false},   {"right", 7, 5, false}, {"ahead", 5, 7, false},
    {"behind", 5, 3, false}, {"above", 5, 6, true},  {"level", 5, 6, false},
};

int play_placed(SoundEngine& engine, Headphones headphones) {
  engine.set_headphones(headphones);
  for (const Placement& p : PLACEMENTS) {
    Game game = testing_support::room_game(11, 11, 5, 5);
    Thing thing = testing_support::thing_at(PLACED_KIND, p.x, p.y);
    thing.up_high = p.up_high;
    game.current_room().things.push_back(thing);
    std::vector<LoopRequest> list = game.loop_list();
    std::erase_if(list, [](const LoopRequest& r) { return r.key == "ambience"; });
    if (list.size() != 1 || !list.front().offset) {
      std::cerr << p.label << ": expected one placed loop, the game asked for " << list.size()
                << "\n";
      return 5;
    }
    hold(engine, list, PLACED_SECONDS);
    engine.set_continuous({});
    const SoundOffset& o = *list.front().offset;
    std::cout << p.label << " " << o.x << " " << o.y << " " << o.z << std::endl;
    sleep_seconds(PLACED_PAUSE_SECONDS);
  }
  return 0;
}

// The lag, within a side's greatest delay and a little more, at which the left and right sides
// agree best: positive when the right side leads.
constexpr int MOST_LAG = 48;

int right_lead(const Recording& r, size_t first, size_t last, const listening::Spans& lost) {
  int best_lag = 0;
  double best = -1e300;
  for (int lag = -MOST_LAG; lag <= MOST_LAG; ++lag) {
    double sum = 0.0;
    for (size_t f = first + MOST_LAG; f + MOST_LAG < last; ++f) {
      if (listening::inside(lost, f))
        continue;
      sum += static_cast<double>(r.at(f, 0)) *
             r.at(static_cast<size_t>(static_cast<long>(f) - lag), 1);
    }
    if (sum > best) {
      best = sum;
      best_lag = lag;
    }
  }
  return best_lag;
}

struct Energies {
  double left = 0, right = 0, left_high = 0, right_high = 0;
};

// The power of each side over all of it and between 4 and 10 kHz.
Energies energies(const Recording& r, size_t first, size_t last, const listening::Spans& lost) {
  Energies e;
  for (size_t c = 0; c < 2; ++c) {
    listening::Biquad high1 = listening::Biquad::high_pass(4000, 0.7071, RATE);
    listening::Biquad high2 = listening::Biquad::high_pass(4000, 0.7071, RATE);
    listening::Biquad low1 = listening::Biquad::low_pass(10000, 0.7071, RATE);
    listening::Biquad low2 = listening::Biquad::low_pass(10000, 0.7071, RATE);
    double all = 0, high = 0;
    for (size_t f = first; f < last; ++f) {
      const double x = r.at(f, c);
      const double h = low2.run(low1.run(high2.run(high1.run(x))));
      if (listening::inside(lost, f))
        continue;
      all += x * x;
      high += h * h;
    }
    (c == 0 ? e.left : e.right) = all;
    (c == 0 ? e.left_high : e.right_high) = high;
  }
  return e;
}

int placed(const std::string& path) {
  const Recording r = listening::read_recording(path, 2, RATE);
  const auto stretches = listening::sounding_stretches(r, 0.4);
  // The stream's first sound is silent; every other stretch is one placement.
  int verdict = PASSED;
  for (const auto& [first, last] : stretches) {
    // Away from the fades, and from the glide towards the first place.
    const size_t from = first + r.frames_in(0.1), to = last - std::min(last, r.frames_in(0.05));
    if (to <= from + r.frames_in(0.3))
      continue;
    // Left out with what the filters make of their edges; when they are much of it, it is heard
    // again.
    const listening::Spans lost = listening::dropouts(r, from, to, r.frames_in(0.005));
    size_t lost_frames = 0;
    for (const auto& [a, b] : lost) lost_frames += b - a;
    if (lost_frames * 4 > to - from) {
      std::printf("DROPOUT: %zu silent buffers at %.3f s\n", lost.size(), r.seconds(from));
      verdict = DROPOUT;
    }
    const Energies e = energies(r, from, to, lost);
    const double all = e.left + e.right, high = e.left_high + e.right_high;
    // lead, level difference (right over left, dB) overall and 4-10 kHz, the share of 4-10 kHz,
    // silent buffers left out
    std::printf("%.3f %.3f %d %.2f %.2f %.2f %zu\n", r.seconds(from), r.seconds(to),
                right_lead(r, from, to, lost), db(e.right) - db(e.left),
                db(e.right_high) - db(e.left_high), db(high) - db(all), lost.size());
  }
  return verdict;
}

// The real program's recording from some time into play: every run of exact zeros shorter than
// LONGEST_DROPOUT_SECONDS between the first and the last sound is a buffer lost or left silent.
// Longer ones are the sound really stopping (the game ended) and end what is measured.
constexpr double LONGEST_DROPOUT_SECONDS = 0.1;

int silent(const std::string& path) {
  const Recording r = listening::read_recording(path, 2, 48000);
  const auto sounds = [&](size_t f) { return r.at(f, 0) != 0.0f || r.at(f, 1) != 0.0f; };
  size_t first = 0;
  while (first < r.frames() && !sounds(first)) ++first;
  size_t last = r.frames();
  while (last > first && !sounds(last - 1)) --last;
  const size_t longest = r.frames_in(LONGEST_DROPOUT_SECONDS);
  size_t count = 0;
  size_t end = last;
  for (const auto& [a, b] : listening::dropouts(r, first, last, 0)) {
    if (b - a >= longest) {
      end = a;
      break;
    }
    std::printf("silent buffer at %.3f s: %zu frames\n", r.seconds(a), b - a);
    ++count;
  }
  std::printf("%.1f s of play heard, %zu silent buffers\n", r.seconds(end - first), count);
  if (r.seconds(end - first) < 10.0) {
    std::printf("FAIL: the game sounded for less than 10 s\n");
    return 1;
  }
  return count == 0 ? 0 : 1;
}

int play(const std::string& game_folder, const std::string& part) {
  SoundEngine engine(game_folder, default_master(), make_sdl_output());
  if (const int problem = listening::ready_to_play(engine, game_folder); problem != 0)
    return problem;
  sleep_seconds(0.5);
  int result = 2;
  if (part == "loops")
    result = play_loops(engine);
  else if (part == "boss")
    result = play_boss(engine);
  else if (part == "placed" || part == "placed-off")
    result = play_placed(engine, part == "placed" ? Headphones::On : Headphones::Off);
  sleep_seconds(0.5);
  return result;
}

}  // namespace
}  // namespace tinbrawl

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  using namespace tinbrawl;
  if (args.size() == 3 && args[0] == "play")
    return play(args[1], args[2]);
  if (args.size() == 2 && args[0] == "loops")
    return loops(args[1]);
  if (args.size() == 2 && args[0] == "boss")
    return boss(args[1]);
  if (args.size() == 2 && args[0] == "placed")
    return placed(args[1]);
  if (args.size() == 2 && args[0] == "silent")
    return silent(args[1]);
  std::cerr << "usage: sound_by_ear_player play GAME_FOLDER loops|boss|placed|placed-off\n"
               "       sound_by_ear_player loops|boss|placed|silent FILE\n";
  return 2;
}
