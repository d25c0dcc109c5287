#include "soundpack/produce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "sound/scrambler.h"
#include "soundpack/pack_wav.h"

namespace tinbrawl::soundpack {
namespace {

struct LevelTarget {
  Level level;
  double loudness_db;
};

// What the player must find or follow (locators, footsteps, menu clicks) is set so that, played
// at the game's own volumes and the default master volume, it comes within a few dB of speech
// from espeak-ng: a locator one cell away, a step, a menu move. The game plays a locator at about
// 0.4 next to the player and a step or click at 0.56 after the master volume, so their levels
// here stand that much above where they are heard; the soft knee of synthesize keeps the clicky
// ones under the ceiling. tests/sound/loudness_by_ear.sh checks it on recordings.
constexpr std::array<LevelTarget, 10> kLevels = {{
    {Level::Menu, -18.5},
    {Level::Movement, -21.0},
    {Level::Footstep, -14.0},
    {Level::Hit, -16.0},
    {Level::Blast, -12.0},
    {Level::Pickup, -17.0},
    {Level::Message, -16.0},
    {Level::Locator, -13.0},
    {Level::LoopSound, -22.0},
    {Level::Ambience, -31.0},
}};

// Mean square of the K-weighted signal: a loop's over all of it, run through the filters twice
// so that they have settled as it comes round again; a one-shot's over its loudest window of
// 100 ms, looked at every 25 ms.
double k_weighted_power(const Signal& s, Shape shape) {
  Biquad shelf = Biquad::high_shelf(1681.97, 0.7072, 4.0);
  Biquad high = Biquad::high_pass(38.13, 0.5003);
  Signal w(s.size());
  for (int pass = 0; pass < (shape == Shape::Loop ? 2 : 1); ++pass) {
    for (size_t i = 0; i < s.size(); ++i) w[i] = high.run(shelf.run(s[i]));
  }
  if (shape == Shape::Loop) {
    double sum = 0.0;
    for (double x : w) sum += x * x;
    return w.empty() ? 0.0 : sum / static_cast<double>(w.size());
  }
  const size_t window = samples_for(0.1);
  const size_t hop = samples_for(0.025);
  double best = 0.0;
  for (size_t start = 0;; start += hop) {
    double sum = 0.0;
    for (size_t i = start; i < std::min(w.size(), start + window); ++i) sum += w[i] * w[i];
    best = std::max(best, sum / static_cast<double>(window));
    if (start + window >= w.size())
      break;
  }
  return best;
}

std::string entry_name(const std::string& group, size_t n) {
  return group + "_" + std::to_string(n) + ".wav";
}

std::optional<std::vector<uint8_t>> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Leaves samples below `knee` alone and bends everything above it smoothly under `ceiling`.
void soft_limit(Signal& s, double knee, double ceiling) {
  const double room = ceiling - knee;
  for (double& x : s) {
    const double a = std::abs(x);
    if (a > knee)
      x = std::copysign(knee + room * std::tanh((a - knee) / room), x);
  }
}

}  // namespace

double loudness_db(const Signal& s, Shape shape) {
  const double power = k_weighted_power(s, shape);
  return power > 0.0 ? -0.691 + 10.0 * std::log10(power) : -200.0;
}

double level_target_db(Level level) {
  for (const LevelTarget& t : kLevels) {
    if (t.level == level)
      return t.loudness_db;
  }
  return -20.0;
}

Signal synthesize(const Recipe& recipe, int take) {
  const uint64_t seed = hash_text(recipe.name.data(), recipe.name.size()) ^
                        (static_cast<uint64_t>(take) * 0x9E3779B97F4A7C15ULL);
  Take t{take, Noise(seed)};
  Signal s = recipe.make(t);
  // No offset: it wastes headroom and thumps when a voice starts or stops. A loop loses its mean
  // (which keeps it periodic), a one-shot goes through a gentle high-pass.
  if (recipe.shape == Shape::Loop && !s.empty()) {
    double mean = 0.0;
    for (double x : s) mean += x;
    mean /= static_cast<double>(s.size());
    for (double& x : s) x -= mean;
  } else {
    OnePole dc;
    for (double& x : s) x = dc.high(x, 15.0);
  }
  if (recipe.shape == Shape::OneShot) {
    // Drop the inaudible tail, then make sure the sound starts and ends at rest.
    const double p = peak(s);
    size_t end = s.size();
    while (end > 0 && std::abs(s[end - 1]) < p * 1e-4) --end;
    s.resize(end);
    fade_in(s, 0.0005);
    fade_out(s, 0.004);
  }
  if (peak(s) <= 0.0)
    return s;
  // Bring the sound to its level; where its sharpest peaks would pass the ceiling, round them off
  // with a soft knee and try again, so that a sound made of clicks is not left far too quiet.
  const double ceiling = db_gain(kCeilingDb);
  const double target = level_target_db(recipe.level);
  for (int round = 0; round < 4; ++round) {
    scale(s, db_gain(target - loudness_db(s, recipe.shape)));
    if (peak(s) <= ceiling)
      return s;
    soft_limit(s, ceiling * 0.5, ceiling);
  }
  const double p = peak(s);
  if (p > ceiling)
    scale(s, ceiling / p);
  return s;
}

std::vector<Signal> cut_into_steps(const Signal& source) {
  // A fast-attack, 10 ms-release envelope; a step starts where it rises past -20 dB of the
  // loudest moment and ends once it has stayed under -40 dB for 40 ms.
  Signal env(source.size());
  const double release = std::exp(-1.0 / (0.010 * kRate));
  double e = 0.0;
  for (size_t i = 0; i < source.size(); ++i) {
    e = std::max(std::abs(source[i]), e * release);
    env[i] = e;
  }
  const double top = peak(env);
  std::vector<Signal> steps;
  if (top <= 0.0)
    return steps;
  const double on = top * 0.1, off = top * 0.01;
  const size_t gap = samples_for(0.040), pre = samples_for(0.003), post = samples_for(0.010);
  size_t i = 0;
  while (i < env.size()) {
    if (env[i] <= on) {
      ++i;
      continue;
    }
    const size_t begin = i > pre ? i - pre : 0;
    size_t quiet_since = 0;
    bool quiet = false;
    size_t end = env.size();
    for (; i < env.size(); ++i) {
      if (env[i] < off) {
        if (!quiet)
          quiet_since = i;
        quiet = true;
        if (i - quiet_since >= gap) {
          end = quiet_since;
          break;
        }
      } else {
        quiet = false;
      }
    }
    const size_t resume = i;
    // The step ends with its last sample above the quiet level, not with the slower envelope.
    while (end > begin + 1 && std::abs(source[end - 1]) < off) --end;
    end = std::min(env.size(), end + post);
    Signal step(source.begin() + static_cast<std::ptrdiff_t>(begin),
                source.begin() + static_cast<std::ptrdiff_t>(end));
    fade_out(step, 0.005);
    steps.push_back(std::move(step));
    i = std::max(resume, end);
  }
  return steps;
}

std::vector<Signal> apply_options(Signal source, const LineOptions& options) {
  if (options.start_seconds) {
    const size_t skip = std::min(source.size(), samples_for(*options.start_seconds));
    source.erase(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(skip));
  }
  if (options.length_seconds) {
    const size_t keep = samples_for(*options.length_seconds);
    if (source.size() > keep) {
      source.resize(keep);
      fade_out(source, std::min(0.010, *options.length_seconds / 2.0));
    }
  }
  std::vector<Signal> clips;
  if (options.cut_steps) {
    clips = cut_into_steps(source);
  } else {
    clips.push_back(std::move(source));
  }
  const double gain = db_gain(options.gain_db);
  for (Signal& clip : clips) scale(clip, gain);
  return clips;
}

Production produce(const Catalogue& catalogue, const std::filesystem::path& base_dir,
                   const std::string& only) {
  Production out;
  out.errors = catalogue.errors;
  std::vector<std::pair<std::string, size_t>> counts;  // group, files so far (catalogue order)
  const auto next_number = [&](const std::string& group) -> size_t& {
    for (auto& [name, n] : counts) {
      if (name == group)
        return n;
    }
    counts.emplace_back(group, 0);
    return counts.back().second;
  };
  const double ceiling = db_gain(kCeilingDb);
  for (const CatalogueLine& line : catalogue.lines) {
    if (line.alias || (!only.empty() && line.group != only))
      continue;
    const std::string where = "line " + std::to_string(line.line_number) + ": ";
    Signal source;
    bool loop = false;
    if (line.synth) {
      const Recipe* recipe = find_recipe(line.synth->recipe);
      if (!recipe) {
        out.errors.push_back(where + "no recipe " + line.synth->recipe);
        continue;
      }
      source = synthesize(*recipe, line.synth->take);
      loop = recipe->shape == Shape::Loop;
    } else {
      const std::optional<std::vector<uint8_t>> bytes = read_file(base_dir / line.path);
      if (!bytes) {
        out.errors.push_back(where + "cannot read " + line.path);
        continue;
      }
      std::optional<Recording> rec = read_recording(*bytes);
      if (!rec) {
        out.errors.push_back(where + "not a WAV file this tool reads: " + line.path);
        continue;
      }
      source = resample_to_pack_rate(rec->samples, rec->rate);
    }
    std::vector<Signal> clips = apply_options(std::move(source), line.options);
    if (clips.empty())
      out.errors.push_back(where + "no sound left after the options");
    for (Signal& clip : clips) {
      const double p = peak(clip);
      if (p > ceiling * (1.0 + 1e-9)) {
        out.warnings.push_back(where + "lowered to stay below -1 dBFS");
        scale(clip, ceiling / p);
      }
      size_t& n = next_number(line.group);
      out.entries.push_back({entry_name(line.group, ++n), encode_wav16(clip), loop});
    }
  }
  return out;
}

std::vector<uint8_t> pack_container(const std::vector<Entry>& entries, uint64_t seed) {
  std::vector<uint8_t> body;
  put32(body, static_cast<uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    body.push_back(static_cast<uint8_t>(e.name.size() & 0xFF));
    body.push_back(static_cast<uint8_t>(e.name.size() >> 8));
    body.insert(body.end(), e.name.begin(), e.name.end());
    put32(body, static_cast<uint32_t>(e.wav.size()));
    body.insert(body.end(), e.wav.begin(), e.wav.end());
  }
  scramble_sounds(body, seed);
  // Sized once: the magic, then the scrambled body.
  constexpr std::array<uint8_t, 8> MAGIC = {'T', 'B', 'S', 'N', 'D', '0', '0', '1'};
  std::vector<uint8_t> out(MAGIC.size() + body.size());
  std::copy(MAGIC.begin(), MAGIC.end(), out.begin());
  std::copy(body.begin(), body.end(), out.begin() + MAGIC.size());
  return out;
}

}  // namespace tinbrawl::soundpack
