#include "sound/binaural.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/mixer_runs.h"
#include "sound/processor.h"

namespace tinbrawl {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double HEAD_RADIUS = 0.0875;    // metres
constexpr double SPEED_OF_SOUND = 343.0;  // metres per second
constexpr double HEAD_TIME = HEAD_RADIUS / SPEED_OF_SOUND;

// The head shadow's gain above its corner: 2 (+6 dB) facing the ear, least (-20 dB) at 150
// degrees from it, a little more again right behind the ear, where the waves round the head meet.
constexpr double SHADOW_LEAST = 0.1;
constexpr double SHADOW_DEEPEST_ANGLE = 150.0 * PI / 180.0;

constexpr double SHELF_CORNER = 2500.0;  // hertz
constexpr double SHELF_BEHIND_DB = -10.0;
constexpr double SHELF_ABOVE_DB = 4.0;

constexpr double NOTCH_LEVEL = 7000.0;  // hertz, for a source level with the ears
constexpr double NOTCH_RISE = 4000.0;   // hertz more for a source overhead
constexpr double NOTCH_DEPTH_DB = -15.0;
constexpr double NOTCH_Q = 2.5;

// Frames between two steps of the filter settings; the delays and gains move in every frame.
constexpr size_t SUB_BLOCK = 32;
constexpr size_t LANES = BinauralBatch::LANES;

// One frame of margin for the interpolation, whose oldest tap lies two frames further back.
constexpr float LEAST_DELAY = 1.0f;
constexpr float MOST_DELAY = static_cast<float>(BinauralRenderer::HISTORY - 3);

struct Direction {
  double x;
  double y;
  double z;
};

// A unit vector; straight ahead when the source is at the listener or the offset is not a number.
Direction direction_of(const SoundOffset& offset) {
  const double x = offset.x;
  const double y = offset.y;
  const double z = offset.z;
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 1e-6) || !std::isfinite(length))
    return {0.0, 1.0, 0.0};
  return {x / length, y / length, z / length};
}

// Seconds from the head's centre to the ear for a source at `angle` from the ear's axis: straight
// to the near side, then round the sphere.
double ear_delay(double angle) {
  if (angle < PI / 2.0)
    return HEAD_TIME * (1.0 - std::cos(angle));
  return HEAD_TIME * (1.0 + angle - PI / 2.0);
}

double shadow_gain(double angle) {
  return (1.0 + SHADOW_LEAST / 2.0) +
         (1.0 - SHADOW_LEAST / 2.0) * std::cos(angle / SHADOW_DEEPEST_ANGLE * PI);
}

double from_db(double db) {
  return std::pow(10.0, db / 20.0);
}

// Catmull-Rom through four samples, `t` of the way from `b` to `c`.
// The helpers of the batch are always inlined, so that each of its versions compiles them for
// the instructions it was built for.
#define TINBRAWL_INLINE inline __attribute__((always_inline))

TINBRAWL_INLINE float interpolate(float a, float b, float c, float d, float t) {
  return b + 0.5f * t *
                 (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
}

float flushed(float value) {
  return std::fabs(value) < 1e-30f ? 0.0f : value;
}

// The delay of frame j of a sub-block gliding from `from` by `step` a frame, as every caller
// computes it.
TINBRAWL_INLINE float delay_at(float from, float step, int j) {
  return from + step * static_cast<float>(j + 1);
}

// Frames `first` to `last` (excluded) of a sub-block whose delays all lie between `whole` and the
// next frame: the taps are plain runs that vectorise.
TINBRAWL_INLINE void add_run(const float* __restrict now, size_t whole, float from, float step,
                             int first, int last, float* __restrict out) {
  // The taps from the oldest: two frames before the sample `whole` frames back.
  const float* __restrict h = now - whole - 2;
  const auto base = static_cast<float>(whole);
  for (int j = first; j < last; ++j) {
    const float t = 1.0f - (delay_at(from, step, j) - base);
    out[j] += interpolate(h[j], h[j + 1], h[j + 2], h[j + 3], t);
  }
}

// Adds `count` frames of one ear's line, delayed by a glide from `from` to `to` frames, into
// `out`. `now` is where the first frame's own sample stands in the line. The whole frames of the
// delay change seldom, so the sub-block is cut into runs where they hold.
TINBRAWL_INLINE void add_delayed(const float* now, float from, float to, size_t count, float* out) {
  // Int counters convert to float in vector registers, where a size_t would not.
  const int frames = static_cast<int>(count);
  const float step = (to - from) / static_cast<float>(count);
  int first = 0;
  while (first < frames) {
    const size_t whole = static_cast<size_t>(delay_at(from, step, first));
    int last = frames;
    if (step != 0.0f) {
      // Where the delay reaches the next whole frame, within a frame or so; the checks settle it.
      const float edge = step > 0.0f ? static_cast<float>(whole + 1) : static_cast<float>(whole);
      const float guess = (edge - from) / step - 1.0f;
      if (guess < static_cast<float>(frames))
        last = std::max(first + 1, static_cast<int>(guess));
      while (last > first + 1 && static_cast<size_t>(delay_at(from, step, last - 1)) != whole)
        --last;
      while (last < frames && static_cast<size_t>(delay_at(from, step, last)) == whole) ++last;
    }
    add_run(now, whole, from, step, first, last, out);
    first = last;
  }
}

}  // namespace

BinauralRenderer::BinauralRenderer(uint32_t rate) : rate_(rate > 0 ? rate : 48000) {
  // The shadow's analogue corner at c / a, through the bilinear transform.
  const double corner = 2.0 * SPEED_OF_SOUND / HEAD_RADIUS;
  const double k = 2.0 * rate_;
  shadow_pole_ = static_cast<float>((corner - k) / (corner + k));
  shadow_c0_ = static_cast<float>(corner / (corner + k));
  shadow_c1_ = static_cast<float>(k / (corner + k));
  shelf_pole_ = static_cast<float>(1.0 - std::exp(-2.0 * PI * SHELF_CORNER / rate_));
  most_notch_frequency_ = static_cast<float>(0.42 * rate_);
  sub_block_glide_ = 1.0f - std::pow(1.0f - GLIDE_PER_FRAME, static_cast<float>(SUB_BLOCK));
  const double longest = LEAST_DELAY + ear_delay(PI) * rate_;
  kept_ = std::min(HISTORY, static_cast<size_t>(std::ceil(longest)) + 3);
}

void BinauralRenderer::reset() {
  primed_ = false;
  shelf_low_ = 0.0f;
  notch_state_[0] = notch_state_[1] = 0.0f;
  shadow_in_[0] = shadow_in_[1] = 0.0f;
  shadow_out_[0] = shadow_out_[1] = 0.0f;
  for (auto& line : lines_) line.fill(0.0f);
}

double BinauralRenderer::interaural_delay(const SoundOffset& offset) {
  const Direction d = direction_of(offset);
  const double right = std::acos(std::clamp(d.x, -1.0, 1.0));
  return ear_delay(PI - right) - ear_delay(right);
}

BinauralRenderer::Cues BinauralRenderer::cues_for(const SoundOffset& offset) const {
  const Direction d = direction_of(offset);
  Cues cues;
  // Angles from the left and the right ear's axis.
  const double right = std::acos(std::clamp(d.x, -1.0, 1.0));
  const double angles[2] = {PI - right, right};
  for (size_t ear = 0; ear < 2; ++ear) {
    const double frames = LEAST_DELAY + ear_delay(angles[ear]) * rate_;
    cues.delay[ear] = std::clamp(static_cast<float>(frames), LEAST_DELAY, MOST_DELAY);
    cues.shadow[ear] = static_cast<float>(shadow_gain(angles[ear]));
  }

  const double behind = std::max(0.0, -d.y);
  const double above = std::max(0.0, d.z);
  cues.shelf = static_cast<float>(from_db(SHELF_BEHIND_DB * behind + SHELF_ABOVE_DB * above));

  // The notch fades as the source climbs overhead.
  const double frequency =
      std::min(NOTCH_LEVEL + NOTCH_RISE * d.z, static_cast<double>(most_notch_frequency_));
  const double depth = NOTCH_DEPTH_DB * (1.0 - above * above);
  // A bell filter on a state-variable core, which stays well-behaved while its settings move.
  const double amplitude = std::pow(10.0, depth / 40.0);
  cues.notch_g = static_cast<float>(std::tan(PI * std::max(frequency, 20.0) / rate_));
  cues.notch_k = static_cast<float>(1.0 / (NOTCH_Q * amplitude));
  cues.notch_m = static_cast<float>((1.0 / (NOTCH_Q * amplitude)) * (amplitude * amplitude - 1.0));
  return cues;
}

void BinauralRenderer::aim(const SoundOffset& offset) {
  if (primed_ && offset == offset_)
    return;
  offset_ = offset;
  target_ = cues_for(offset);
  if (!primed_)
    current_ = target_;
  primed_ = true;
}

void BinauralRenderer::glide_cues(size_t frames) {
  const float rate = frames == SUB_BLOCK
                         ? sub_block_glide_
                         : 1.0f - std::pow(1.0f - GLIDE_PER_FRAME, static_cast<float>(frames));
  const auto toward = [rate](float& value, float target) { value += (target - value) * rate; };
  for (size_t ear = 0; ear < 2; ++ear) {
    toward(current_.delay[ear], target_.delay[ear]);
    toward(current_.shadow[ear], target_.shadow[ear]);
  }
  toward(current_.shelf, target_.shelf);
  toward(current_.notch_g, target_.notch_g);
  toward(current_.notch_k, target_.notch_k);
  toward(current_.notch_m, target_.notch_m);
}

void BinauralRenderer::shift_lines(size_t frames) {
  for (auto& line : lines_) {
    std::copy_n(line.data() + HISTORY + frames - kept_, kept_, line.data() + HISTORY - kept_);
  }
}

BinauralBatch::BinauralBatch(size_t frames) : frames_(std::min(frames, BinauralRenderer::BLOCK)) {}

std::span<float> BinauralBatch::next() {
  float* mono = mono_[count_];
  std::fill(mono, mono + frames_, 0.0f);
  return {mono, frames_};
}

bool BinauralBatch::add(BinauralRenderer& renderer, const SoundOffset& offset) {
  renderer.aim(offset);
  renderers_[count_++] = &renderer;
  return count_ == LANES;
}

// The filters of every voice run side by side, a lane each, frame by frame: each is a chain in
// which a frame waits for the one before, but the lanes' chains are independent, so they are
// worked out in vectors of lanes (split as the processor needs).
struct BinauralLanes {
  using Lanes = float __attribute__((vector_size(LANES * sizeof(float))));

  static TINBRAWL_INLINE void load(Lanes& lanes, const float (&values)[LANES]) {
    std::memcpy(&lanes, values, sizeof lanes);
  }

  static TINBRAWL_INLINE void render(BinauralBatch& batch, float* left, float* right) {
    const size_t voices = batch.count_;
    const size_t frames = batch.frames_;
    BinauralRenderer* const* const renderers = batch.renderers_;
    const auto& mono = batch.mono_;
    // The filters' state and fixed terms; lanes without a voice filter silence.
    float values[9][LANES] = {};
    for (size_t lane = 0; lane < voices; ++lane) {
      const BinauralRenderer& r = *renderers[lane];
      values[0][lane] = r.shelf_low_;
      values[1][lane] = r.notch_state_[0];
      values[2][lane] = r.notch_state_[1];
      values[3][lane] = r.shadow_in_[0];
      values[4][lane] = r.shadow_in_[1];
      values[5][lane] = r.shadow_out_[0];
      values[6][lane] = r.shadow_out_[1];
      values[7][lane] = r.shelf_pole_;
      values[8][lane] = r.shadow_pole_;
    }
    Lanes low;
    load(low, values[0]);
    Lanes notch1;
    load(notch1, values[1]);
    Lanes notch2;
    load(notch2, values[2]);
    Lanes in_left;
    load(in_left, values[3]);
    Lanes in_right;
    load(in_right, values[4]);
    Lanes out_left;
    load(out_left, values[5]);
    Lanes out_right;
    load(out_right, values[6]);
    Lanes shelf_pole;
    load(shelf_pole, values[7]);
    Lanes pole;
    load(pole, values[8]);
    // Every renderer of one engine shares the rate, and so these.
    const float c0 = renderers[0]->shadow_c0_;
    const float c1 = renderers[0]->shadow_c1_;
    float* const sides[2] = {left, right};

    for (size_t done = 0; done < frames; done += SUB_BLOCK) {
      const size_t count = std::min(SUB_BLOCK, frames - done);
      const float step = 1.0f / static_cast<float>(count);
      float terms[10][LANES] = {};
      float delay_from[2][LANES] = {};
      float delay_to[2][LANES] = {};
      for (size_t lane = 0; lane < voices; ++lane) {
        BinauralRenderer& r = *renderers[lane];
        const BinauralRenderer::Cues from = r.current_;
        r.glide_cues(count);
        const BinauralRenderer::Cues& to = r.current_;
        // The notch moves in steps of a sub-block, small enough to be inaudible.
        const float g = to.notch_g;
        const float a1 = 1.0f / (1.0f + g * (g + to.notch_k));
        terms[0][lane] = a1;
        terms[1][lane] = g * a1;
        terms[2][lane] = g * g * a1;
        terms[3][lane] = to.notch_m;
        terms[4][lane] = from.shelf;
        terms[5][lane] = (to.shelf - from.shelf) * step;
        // The shadow's gain enters as c1 times the gain.
        terms[6][lane] = c1 * from.shadow[0];
        terms[7][lane] = c1 * (to.shadow[0] - from.shadow[0]) * step;
        terms[8][lane] = c1 * from.shadow[1];
        for (size_t ear = 0; ear < 2; ++ear) {
          delay_from[ear][lane] = from.delay[ear];
          delay_to[ear][lane] = to.delay[ear];
        }
        terms[9][lane] = c1 * (to.shadow[1] - from.shadow[1]) * step;
      }
      Lanes a1;
      load(a1, terms[0]);
      Lanes a2;
      load(a2, terms[1]);
      Lanes a3;
      load(a3, terms[2]);
      Lanes notch_m;
      load(notch_m, terms[3]);
      Lanes shelf_from;
      load(shelf_from, terms[4]);
      Lanes shelf_step;
      load(shelf_step, terms[5]);
      Lanes gain_left_from;
      load(gain_left_from, terms[6]);
      Lanes gain_left_step;
      load(gain_left_step, terms[7]);
      Lanes gain_right_from;
      load(gain_right_from, terms[8]);
      Lanes gain_right_step;
      load(gain_right_step, terms[9]);

      Lanes in[SUB_BLOCK];
      float column[SUB_BLOCK][LANES] = {};
      for (size_t lane = 0; lane < voices; ++lane) {
        for (size_t j = 0; j < count; ++j) column[j][lane] = mono[lane][done + j];
      }
      for (size_t j = 0; j < count; ++j) load(in[j], column[j]);

      Lanes out[2][SUB_BLOCK];
      // The gains move by their steps frame by frame.
      Lanes shelf = shelf_from;
      Lanes gain_left = gain_left_from;
      Lanes gain_right = gain_right_from;
      for (size_t j = 0; j < count; ++j) {
        shelf += shelf_step;
        gain_left += gain_left_step;
        gain_right += gain_right_step;
        const Lanes x = in[j];
        low += (x - low) * shelf_pole;
        const Lanes shelved = low + shelf * (x - low);
        const Lanes v3 = shelved - notch2;
        const Lanes v1 = a1 * notch1 + a2 * v3;
        const Lanes v2 = notch2 + a2 * notch1 + a3 * v3;
        notch1 = 2.0f * v1 - notch1;
        notch2 = 2.0f * v2 - notch2;
        const Lanes y = shelved + notch_m * v1;
        const Lanes l = c0 * (y + in_left) + gain_left * (y - in_left) - pole * out_left;
        const Lanes r = c0 * (y + in_right) + gain_right * (y - in_right) - pole * out_right;
        in_left = in_right = y;
        out_left = l;
        out_right = r;
        out[0][j] = l;
        out[1][j] = r;
      }

      for (size_t lane = 0; lane < voices; ++lane) {
        BinauralRenderer& r = *renderers[lane];
        for (size_t ear = 0; ear < 2; ++ear) {
          float* const now = r.lines_[ear].data() + BinauralRenderer::HISTORY + done;
          for (size_t j = 0; j < count; ++j) now[j] = out[ear][j][lane];
          add_delayed(now, delay_from[ear][lane], delay_to[ear][lane], count, sides[ear] + done);
        }
      }
    }

    for (size_t lane = 0; lane < voices; ++lane) {
      BinauralRenderer& r = *renderers[lane];
      r.shelf_low_ = flushed(low[lane]);
      r.notch_state_[0] = flushed(notch1[lane]);
      r.notch_state_[1] = flushed(notch2[lane]);
      r.shadow_in_[0] = flushed(in_left[lane]);
      r.shadow_in_[1] = flushed(in_right[lane]);
      r.shadow_out_[0] = flushed(out_left[lane]);
      r.shadow_out_[1] = flushed(out_right[lane]);
      r.shift_lines(frames);
    }
  }
};

namespace {

void render_lanes(BinauralBatch& batch, float* left, float* right) {
  BinauralLanes::render(batch, left, right);
}

#if defined(__x86_64__)
// AVX2 holds a vector of all eight lanes in one register.
__attribute__((target("avx2"))) void render_lanes_avx2(BinauralBatch& batch, float* left,
                                                       float* right) {
  BinauralLanes::render(batch, left, right);
}
#endif

using LaneRenderer = void (*)(BinauralBatch&, float*, float*);

LaneRenderer best_lane_renderer() {
#if defined(__x86_64__)
  if (processor_has_avx2())
    return render_lanes_avx2;
#endif
  return render_lanes;
}

}  // namespace

void BinauralBatch::render(float* left, float* right) {
  if (count_ == 0)
    return;
  static const LaneRenderer renderer = best_lane_renderer();
  renderer(*this, left, right);
  count_ = 0;
}

}  // namespace tinbrawl
