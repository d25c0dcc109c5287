#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/output_event.h"
#include "things/loop_request.h"

namespace tinbrawl::sim {

// Texts inside a transcript line: '"' and '\' escaped, so a line reads back unambiguously.
std::string quoted(std::string_view text);

// "t=1.240" for a time counted in 20 ms ticks (exact, no drift over long runs).
std::string time_stamp(uint64_t ticks);

std::string say_line(uint64_t ticks, const Speak& speak);
std::string play_line(uint64_t ticks, const PlaySound& sound);
std::string box_line(uint64_t ticks, std::string_view text);
std::string request_line(uint64_t ticks, std::string_view name);

// Follows the loop list frame by frame, as the sound engine does, and tells what changed:
// "loop KEY GROUP pan= vol= pitch=" for a loop that starts or whose printed numbers differ from
// the last ones printed for its key, "loop-off KEY" for one that stops. Within one frame the stops
// come first, in the order the loops had, then the starts and changes in the new list's order.
// A key asked for twice keeps its sounding group when any of its requests names that group
// (otherwise it restarts with the first request's group) and takes the last request's numbers.
class LoopTranscript {
 public:
  [[nodiscard]] std::vector<std::string> update(uint64_t ticks,
                                                const std::vector<LoopRequest>& requests);

 private:
  struct Sounding {
    std::string key;
    std::string group;
    std::string numbers;  // as printed, so that changes below the printed precision stay quiet
  };
  std::vector<Sounding> sounding_;
};

}  // namespace tinbrawl::sim
