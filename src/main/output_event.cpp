/*
 * Stops the build when OutputEvent gains or loses an alternative.
 */
#include "main/output_event.h"

namespace tinbrawl {

static_assert(std::variant_size_v<OutputEvent> == 5);

}  // namespace tinbrawl
