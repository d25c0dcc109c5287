#pragma once

#include <cstdint>
#include <optional>

namespace tinbrawl {

// The program-wide seed from the wall clock and the process id. `nanoseconds_since_1970` is none
// when the clock is before 1970.
uint64_t start_seed(std::optional<uint64_t> nanoseconds_since_1970, uint64_t process_id);

// The wall clock now, as start_seed takes it.
std::optional<uint64_t> nanoseconds_since_1970();

}  // namespace tinbrawl
