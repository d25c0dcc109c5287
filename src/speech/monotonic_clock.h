#pragma once

namespace tinbrawl {

// The time source of everything in the core that paces itself. The shell hands in a real clock;
// tests hand in one they move by hand, so every interval is exact.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  // Seconds from an arbitrary fixed start; never goes back.
  virtual double now_seconds() = 0;
};

}  // namespace tinbrawl
