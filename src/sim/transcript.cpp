/*
 * Formats what the game says, plays and asks for as transcript lines, each starting with the time
 * stamp made from its tick count. The line functions keep no state; LoopTranscript remembers the
 * loops of the previous frame and prints only the differences, so its update has to see the frames
 * in order.
 */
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
  // 62 ticks are 1240 ms and print as "t=1.240"; the padding keeps 3 ticks at "t=0.060". The
  // longest text, with 20 digits of seconds, needs 27 bytes with its terminator.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "t=%llu.%03llu", static_cast<unsigned long long>(ms / 1000),
                static_cast<unsigned long long>(ms % 1000));
  return buffer;
}

std::string say_line(uint64_t ticks, const Speak& speak) {
  return time_stamp(ticks) + (speak.interrupt == Interrupt::Yes ? " say! " : " say ") +
         quoted(speak.text);
}

namespace {
// Keeps "-0.00" out of transcripts: a value that rounds to zero prints as zero.
double tidy(double v) {
  // -0.004 would print as "-0.00" and becomes 0, while -0.006 is kept and prints as "-0.01".
  return (v > -0.005 && v < 0.005) ? 0.0 : v;
}
}  // namespace

std::string play_line(uint64_t ticks, const PlaySound& sound) {
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, " pan=%.2f vol=%.2f pitch=%.2f delay=%.2f",
                tidy(sound.pan), tidy(sound.volume), tidy(sound.pitch), tidy(sound.delay_seconds));
  return time_stamp(ticks) + " play " + sound.group + numbers;
}

namespace {

std::string loop_numbers(const LoopRequest& request) {
  char numbers[120];
  std::snprintf(numbers, sizeof numbers, " pan=%.2f vol=%.2f pitch=%.2f", tidy(request.pan),
                tidy(request.volume), tidy(request.pitch));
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

// The maps hold views into `requests` and pointers into sounding_, so neither may change until the
// new list is complete.
std::vector<std::string> LoopTranscript::update(uint64_t ticks,
                                                const std::vector<LoopRequest>& requests) {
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

  std::vector<std::string> lines;
  std::unordered_map<std::string_view, const Sounding*> kept;
  // Walking the old list gives the stops in its order. A loop whose group is no longer requested
  // is stopped here and left out of `kept`, so the second pass prints it again as a start.
  for (const Sounding& old : sounding_) {
    const auto entry = by_key.find(old.key);
    if (entry != by_key.end() && names_group(entry->second, old.group))
      kept.emplace(old.key, &old);
    else
      lines.push_back(time_stamp(ticks) + " loop-off " + old.key);
  }

  std::vector<Sounding> now;
  now.reserve(keys.size());
  for (const std::string_view key : keys) {
    const KeyRequests& at = by_key.at(key);
    const auto old = kept.find(key);
    // The group and the numbers can come from different requests: if "b" is sounding and a key
    // asks for "b" at volume 0.5, then "c" at 0.7, the loop stays in "b" with vol=0.70.
    Sounding loop{std::string(key),
                  old != kept.end() ? old->second->group : requests[at.first].group,
                  loop_numbers(requests[at.last])};
    // The printed texts are compared, so a volume going from 0.501 to 0.502 gives no line.
    if (old == kept.end() || old->second->numbers != loop.numbers)
      lines.push_back(time_stamp(ticks) + " loop " + loop.key + " " + loop.group + loop.numbers);
    now.push_back(std::move(loop));
  }
  sounding_ = std::move(now);
  return lines;
}

std::string box_line(uint64_t ticks, std::string_view text) {
  return time_stamp(ticks) + " box " + quoted(text);
}

std::string request_line(uint64_t ticks, std::string_view name) {
  return time_stamp(ticks) + " request " + std::string(name);
}

}  // namespace tinbrawl::sim
