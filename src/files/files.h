#pragma once

// Files: the bounded reader and the safe writer that every file of the program goes through.
#include "files/reader.h"       // IWYU pragma: export
#include "files/safe_writer.h"  // IWYU pragma: export
