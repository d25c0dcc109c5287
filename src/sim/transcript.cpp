#include "sim/transcript.h"

#include <cstdio>

namespace tinbrawl::sim {

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string time_stamp(uint64_t ticks) {
  // Each tick is 20 ms: print milliseconds exactly from the integer count.
  const uint64_t ms = ticks * 20;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "t=%llu.%03llu", static_cast<unsigned long long>(ms / 1000),
                static_cast<unsigned long long>(ms % 1000));
  return buffer;
}

std::string say_line(uint64_t ticks, const Speak& speak) {
  return time_stamp(ticks) + (speak.interrupt ? " say! " : " say ") + quoted(speak.text);
}

namespace {
// Keeps "-0.00" out of transcripts: a value that rounds to zero prints as zero.
double tidy(double v) {
  return (v > -0.005 && v < 0.005) ? 0.0 : v;
}
}  // namespace

std::string play_line(uint64_t ticks, const PlaySound& sound) {
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, " pan=%.2f vol=%.2f pitch=%.2f delay=%.2f",
                tidy(sound.pan), tidy(sound.volume), tidy(sound.pitch), tidy(sound.delay_seconds));
  return time_stamp(ticks) + " play " + sound.group + numbers;
}

std::string box_line(uint64_t ticks, std::string_view text) {
  return time_stamp(ticks) + " box " + quoted(text);
}

std::string request_line(uint64_t ticks, std::string_view name) {
  return time_stamp(ticks) + " request " + std::string(name);
}

}  // namespace tinbrawl::sim
