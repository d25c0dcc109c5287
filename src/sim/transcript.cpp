#include "sim/transcript.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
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
  char buffer[32] = "t=";
  char* end = std::to_chars(buffer + 2, buffer + sizeof buffer, ms / 1000).ptr;
  const auto thousandths = static_cast<unsigned>(ms % 1000);
  *end++ = '.';
  *end++ = static_cast<char>('0' + thousandths / 100);
  *end++ = static_cast<char>('0' + thousandths / 10 % 10);
  *end++ = static_cast<char>('0' + thousandths % 10);
  return {buffer, end};
}

std::string say_line(uint64_t ticks, const Speak& speak) {
  return time_stamp(ticks) + (speak.interrupt == Interrupt::Yes ? " say! " : " say ") +
         quoted(speak.text);
}

namespace {
// Keeps "-0.00" out of transcripts: a value that rounds to zero prints as zero.
double tidy(double v) {
  return (v > -0.005 && v < 0.005) ? 0.0 : v;
}

// The values the integer path takes: far beyond every pan, volume, pitch and delay, and their
// hundredths well inside an int64_t.
constexpr double LARGEST_SHORT_CUT = 1e13;
}  // namespace

void append_hundredths(std::string& out, double value) {
  const double v = tidy(value);
  // A float times 100 needs at most 29 significant bits, so the product is exact in a double,
  // and rounding it to an integer the way printf rounds (to nearest, ties to even) gives printf's
  // digits without printf, which the loop lines of every tick would otherwise pay for.
  // Tested in this order, so that only a value in a float's range is made one.
  if (!(std::fabs(v) < LARGEST_SHORT_CUT) || static_cast<double>(static_cast<float>(v)) != v) {
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, "%.2f", v);
    out.append(buffer,
               static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof buffer) - 1)));
    return;
  }
  auto rounded = static_cast<int64_t>(std::nearbyint(v * 100.0));
  if (rounded < 0) {
    out += '-';
    rounded = -rounded;
  }
  char buffer[24];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, rounded / 100).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + rounded % 100 / 10);
  *end++ = static_cast<char>('0' + rounded % 10);
  out.append(buffer, end);
}

std::string play_line(uint64_t ticks, const PlaySound& sound) {
  std::string line = time_stamp(ticks);
  line += " play ";
  line += sound.group;
  line += " pan=";
  append_hundredths(line, sound.pan);
  line += " vol=";
  append_hundredths(line, sound.volume);
  line += " pitch=";
  append_hundredths(line, sound.pitch);
  line += " delay=";
  append_hundredths(line, sound.delay_seconds);
  return line;
}

namespace {

std::string loop_numbers(const LoopRequest& request) {
  std::string numbers = " pan=";
  append_hundredths(numbers, request.pan);
  numbers += " vol=";
  append_hundredths(numbers, request.volume);
  numbers += " pitch=";
  append_hundredths(numbers, request.pitch);
  return numbers;
}

// Where a key's requests lie in one frame's list.
struct KeyRequests {
  // Both ends are included and are equal for a key requested once. Requests for other keys may lie
  // between them, so a scan of the range must compare keys.
  size_t first;
  size_t last;
};

}  // namespace

std::vector<std::string> LoopTranscript::update(uint64_t ticks,
                                                const std::vector<LoopRequest>& requests) {
  std::vector<std::string> lines;
  if (same_loops(requests)) {
    for (size_t i = 0; i < requests.size(); ++i) follow(ticks, sounding_[i], requests[i], lines);
  } else {
    rebuild(ticks, requests, lines);
  }
  return lines;
}

bool LoopTranscript::same_loops(const std::vector<LoopRequest>& requests) const {
  if (requests.size() != sounding_.size())
    return false;
  for (size_t i = 0; i < requests.size(); ++i) {
    if (requests[i].key != sounding_[i].key || requests[i].group != sounding_[i].group)
      return false;
  }
  return true;
}

void LoopTranscript::follow(uint64_t ticks, Sounding& loop, const LoopRequest& request,
                            std::vector<std::string>& lines) {
  const Numbers asked{.pan = std::bit_cast<uint32_t>(request.pan),
                      .volume = std::bit_cast<uint32_t>(request.volume),
                      .pitch = std::bit_cast<uint32_t>(request.pitch)};
  // A loop that has printed nothing yet has just started.
  if (asked == loop.asked && !loop.printed.empty())
    return;
  loop.asked = asked;
  std::string printed = loop_numbers(request);
  if (printed == loop.printed)
    return;
  loop.printed = std::move(printed);
  lines.push_back(time_stamp(ticks) + " loop " + loop.key + " " + loop.group + loop.printed);
}

void LoopTranscript::rebuild(uint64_t ticks, const std::vector<LoopRequest>& requests,
                             std::vector<std::string>& lines) {
  // Keyed by views of the requests' keys, which outlive this call's maps.
  std::unordered_map<std::string_view, KeyRequests> by_key;
  std::vector<std::string_view> keys;  // in the order of their first request
  for (size_t i = 0; i < requests.size(); ++i) {
    const auto [entry, inserted] = by_key.try_emplace(requests[i].key, KeyRequests{i, i});
    if (inserted)
      keys.push_back(requests[i].key);
    else
      entry->second.last = i;
  }
  const auto names_group = [&](const KeyRequests& at, std::string_view group) {
    for (size_t i = at.first; i <= at.last; ++i)
      if (requests[i].key == requests[at.first].key && requests[i].group == group)
        return true;
    return false;
  };

  std::unordered_map<std::string_view, Sounding*> kept;
  for (Sounding& old : sounding_) {
    const auto entry = by_key.find(old.key);
    if (entry != by_key.end() && names_group(entry->second, old.group))
      kept.emplace(entry->first, &old);
    else
      lines.push_back(time_stamp(ticks) + " loop-off " + old.key);
  }

  std::vector<Sounding> now;
  now.reserve(keys.size());
  for (const std::string_view key : keys) {
    const KeyRequests& at = by_key.at(key);
    const auto old = kept.find(key);
    Sounding loop = old != kept.end() ? std::move(*old->second)
                                      : Sounding{.key = std::string(key),
                                                 .group = requests[at.first].group,
                                                 .asked = {},
                                                 .printed = {}};
    follow(ticks, loop, requests[at.last], lines);
    now.push_back(std::move(loop));
  }
  sounding_ = std::move(now);
}

std::string box_line(uint64_t ticks, std::string_view text) {
  return time_stamp(ticks) + " box " + quoted(text);
}

std::string request_line(uint64_t ticks, std::string_view name) {
  return time_stamp(ticks) + " request " + std::string(name);
}

}  // namespace tinbrawl::sim
