#pragma once

#include "update/environment.h"
#include "update/messages.h"

namespace tinbrawl {

// The whole update check, as it runs on its worker thread: fetch "/update.txt", read it and
// compare its version with this program's.
CheckOutcome check_for_update(const UpdateEnvironment& environment);

}  // namespace tinbrawl
