#include "rng/rng.h"

namespace tinbrawl {

// The generator is header-only so that its draws inline into the level generator; this file
// keeps the folder a library unit and checks the published values at compile time.
static_assert(Rng::from_state(0).next_u64() == 0xE220A8397B1DCDAF);

}  // namespace tinbrawl
