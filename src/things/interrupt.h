#pragma once

#include <cstdint>

namespace tinbrawl {

// Whether a sentence cuts off what is being spoken or waits its turn.
enum class Interrupt : uint8_t { No, Yes };

}  // namespace tinbrawl
