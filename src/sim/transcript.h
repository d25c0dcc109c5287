#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/output_event.h"

namespace tinbrawl::sim {

// Texts inside a transcript line: '"' and '\' escaped, so a line reads back unambiguously.
std::string quoted(std::string_view text);

// "t=1.240" for a time counted in 20 ms ticks (exact, no drift over long runs).
std::string time_stamp(uint64_t ticks);

std::string say_line(uint64_t ticks, const Speak& speak);
std::string play_line(uint64_t ticks, const PlaySound& sound);
std::string box_line(uint64_t ticks, std::string_view text);
std::string request_line(uint64_t ticks, std::string_view name);

}  // namespace tinbrawl::sim
