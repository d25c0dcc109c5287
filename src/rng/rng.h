#pragma once

#include <cstdint>
#include <span>

namespace tinbrawl {

// SplitMix64. The only source of randomness of a game: every draw happens on the window thread,
// in program order, so a seed and the player's keys decide the whole game.
class Rng {
 public:
  static constexpr uint64_t SEED_MIX = 0x2545F4914F6CDD1D;

  explicit constexpr Rng(uint64_t seed) : state_(seed ^ SEED_MIX) {}

  static constexpr Rng from_state(uint64_t state) { return Rng(state ^ SEED_MIX); }
  constexpr uint64_t state() const { return state_; }

  constexpr uint64_t next_u64() {
    state_ += 0x9E3779B97F4A7C15;
    return mix(state_);
  }

  // Plain modulo: the small bias is part of the game a seed gives. n must be at least 1.
  // The analyzer cannot see the tables that keep every caller's n above zero.
  // NOLINTNEXTLINE(clang-analyzer-core.DivideZero)
  constexpr uint64_t below(uint64_t n) { return next_u64() % n; }

  // 53 bits: [0, 1), never 1.
  constexpr double next_f64() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

  constexpr bool chance(double p) { return next_f64() < p; }

  constexpr double in_range(double lo, double span) { return lo + next_f64() * span; }

  // An index among n candidates (n at least 1) that draws nothing when there is only one.
  // Where a caller must draw even for one candidate it uses below(n) instead.
  constexpr uint64_t choose_index(uint64_t n) { return n < 2 ? 0 : below(n); }

  template <typename T>
  constexpr const T& choose(std::span<const T> candidates) {
    return candidates[choose_index(candidates.size())];
  }

  // One SplitMix64 output step on a word, without a generator (used for the start-up seed).
  static constexpr uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }

 private:
  uint64_t state_;
};

}  // namespace tinbrawl
