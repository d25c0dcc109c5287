#include "sound/binaural.h"

#include <algorithm>
#include <cmath>

#include "sound/mixer_runs.h"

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

// One frame of margin for the interpolation; a sub-block is written to the line before it is read,
// so the longest delay leaves room for it and the four taps.
constexpr float LEAST_DELAY = 1.0f;
constexpr float MOST_DELAY = static_cast<float>(BinauralRenderer::DELAY_LENGTH - SUB_BLOCK - 3);
constexpr uint32_t DELAY_MASK = BinauralRenderer::DELAY_LENGTH - 1;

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
inline float interpolate(float a, float b, float c, float d, float t) {
  return b + 0.5f * t *
                 (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
}

float flushed(float value) {
  return std::fabs(value) < 1e-30f ? 0.0f : value;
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
}

void BinauralRenderer::reset() {
  primed_ = false;
  delay_line_.fill(0.0f);
  shelf_low_ = 0.0f;
  notch_state_[0] = notch_state_[1] = 0.0f;
  shadow_in_[0] = shadow_in_[1] = 0.0f;
  shadow_out_[0] = shadow_out_[1] = 0.0f;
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

void BinauralRenderer::flush_denormals() {
  shelf_low_ = flushed(shelf_low_);
  for (size_t i = 0; i < 2; ++i) {
    notch_state_[i] = flushed(notch_state_[i]);
    shadow_in_[i] = flushed(shadow_in_[i]);
    shadow_out_[i] = flushed(shadow_out_[i]);
  }
}

void BinauralRenderer::render(const SoundOffset& offset, std::span<const float> mono, float* left,
                              float* right) {
  if (!primed_ || !(offset == offset_)) {
    offset_ = offset;
    target_ = cues_for(offset);
    if (!primed_)
      current_ = target_;
    primed_ = true;
  }
  float* const out[2] = {left, right};
  float* const line = delay_line_.data();
  uint32_t written = written_;
  float shelf_low = shelf_low_;
  float notch1 = notch_state_[0];
  float notch2 = notch_state_[1];
  for (size_t done = 0; done < mono.size(); done += SUB_BLOCK) {
    const size_t count = std::min(SUB_BLOCK, mono.size() - done);
    const Cues from = current_;
    glide_cues(count);
    const Cues& to = current_;
    const float step = 1.0f / static_cast<float>(count);

    // The notch moves in steps of a sub-block, small enough to be inaudible.
    const float g = to.notch_g;
    const float a1 = 1.0f / (1.0f + g * (g + to.notch_k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float notch_m = to.notch_m;
    const float shelf_from = from.shelf;
    const float shelf_step = (to.shelf - from.shelf) * step;
    for (size_t j = 0; j < count; ++j) {
      const float x = mono[done + j];
      shelf_low += (x - shelf_low) * shelf_pole_;
      const float shelved =
          shelf_low + (shelf_from + shelf_step * static_cast<float>(j + 1)) * (x - shelf_low);
      const float v3 = shelved - notch2;
      const float v1 = a1 * notch1 + a2 * v3;
      const float v2 = notch2 + a2 * notch1 + a3 * v3;
      notch1 = 2.0f * v1 - notch1;
      notch2 = 2.0f * v2 - notch2;
      line[++written & DELAY_MASK] = shelved + notch_m * v1;
    }

    for (size_t ear = 0; ear < 2; ++ear) {
      const float delay_from = from.delay[ear];
      const float delay_step = (to.delay[ear] - from.delay[ear]) * step;
      const float gain_from = from.shadow[ear];
      const float gain_step = (to.shadow[ear] - from.shadow[ear]) * step;
      float in_before = shadow_in_[ear];
      float out_before = shadow_out_[ear];
      float* const side = out[ear] + done;
      // The frame that the first sample of this sub-block went to.
      const uint32_t first = written - static_cast<uint32_t>(count) + 1;
      for (size_t j = 0; j < count; ++j) {
        const float t = static_cast<float>(j + 1);
        const float delay = delay_from + delay_step * t;
        const auto whole = static_cast<uint32_t>(delay);
        const float fraction = delay - static_cast<float>(whole);
        // Between the sample `whole` frames back and the one before it.
        const uint32_t newer = first + static_cast<uint32_t>(j) - whole;
        const float x =
            interpolate(line[(newer - 2) & DELAY_MASK], line[(newer - 1) & DELAY_MASK],
                        line[newer & DELAY_MASK], line[(newer + 1) & DELAY_MASK], 1.0f - fraction);
        const float gain = gain_from + gain_step * t;
        const float y = shadow_c0_ * (x + in_before) + shadow_c1_ * gain * (x - in_before) -
                        shadow_pole_ * out_before;
        in_before = x;
        out_before = y;
        side[j] += y;
      }
      shadow_in_[ear] = in_before;
      shadow_out_[ear] = out_before;
    }
  }
  written_ = written;
  shelf_low_ = shelf_low;
  notch_state_[0] = notch1;
  notch_state_[1] = notch2;
  flush_denormals();
}

}  // namespace tinbrawl
