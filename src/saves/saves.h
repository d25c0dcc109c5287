#pragma once

// Persistence: the settings file, the sealed save files and their slots, and the safe writer
// that every file of the program goes through.
#include "files/files.h"            // IWYU pragma: export
#include "saves/file_attributes.h"  // IWYU pragma: export
#include "saves/save_data.h"        // IWYU pragma: export
#include "saves/seal.h"             // IWYU pragma: export
#include "saves/settings.h"         // IWYU pragma: export
#include "saves/slots.h"            // IWYU pragma: export
