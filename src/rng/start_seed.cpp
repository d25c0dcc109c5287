/*
 * Mixes the wall clock and the process id into one seed; the clock comes in as an argument, so
 * equal inputs give equal seeds.
 */
#include "rng/start_seed.h"

#include <chrono>

#include "rng/rng.h"

namespace tinbrawl {

uint64_t start_seed(std::optional<uint64_t> nanoseconds_since_1970, uint64_t process_id) {
  constexpr uint64_t BEFORE_1970 = 0x2545F4914F6CDD1A;
  const uint64_t t =
      nanoseconds_since_1970 ? (*nanoseconds_since_1970 ^ Rng::SEED_MIX) : BEFORE_1970;
  // The shift leaves the low 29 bits to the clock alone.
  const uint64_t x = t ^ (process_id << 29);
  return Rng::mix(x + 0x9E3779B97F4A7C15);
}

std::optional<uint64_t> nanoseconds_since_1970() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  if (since.count() < 0)
    return std::nullopt;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

}  // namespace tinbrawl
