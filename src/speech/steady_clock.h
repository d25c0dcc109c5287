#pragma once

#include <chrono>

#include "speech/monotonic_clock.h"

namespace tinbrawl {

// The real monotonic clock, for the shells and tools. The core itself never reads it.
class SteadyClock final : public MonotonicClock {
 public:
  double now_seconds() override {
    const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since_start).count();
  }
};

}  // namespace tinbrawl
