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

// A number as the lines print it, with two decimals (printf's "%.2f"), and a value that rounds to
// zero as "0.00", never "-0.00".
void append_hundredths(std::string& out, double value);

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
// It runs every tick of every game the simulator plays, so the usual frame, in which the same
// loops are asked for again, costs one comparison of each request with the last: numbers are
// printed only when they changed, and the list is worked out anew only when keys or groups did.
class LoopTranscript {
 public:
  [[nodiscard]] std::vector<std::string> update(uint64_t ticks,
                                                const std::vector<LoopRequest>& requests);

 private:
  // The numbers as the request gave them, compared bit for bit: equal bits print alike.
  struct Numbers {
    uint32_t pan = 0;
    uint32_t volume = 0;
    uint32_t pitch = 0;
    bool operator==(const Numbers&) const = default;
  };
  struct Sounding {
    std::string key;
    std::string group;
    Numbers asked;
    std::string printed;  // so that changes below the printed precision stay quiet
  };

  // Every key asked for once, each with its sounding group, in the sounding order.
  [[nodiscard]] bool same_loops(const std::vector<LoopRequest>& requests) const;
  // The loop's request of this frame: its line when what it prints has changed.
  static void follow(uint64_t ticks, Sounding& loop, const LoopRequest& request,
                     std::vector<std::string>& lines);
  void rebuild(uint64_t ticks, const std::vector<LoopRequest>& requests,
               std::vector<std::string>& lines);

  std::vector<Sounding> sounding_;
};

}  // namespace tinbrawl::sim
