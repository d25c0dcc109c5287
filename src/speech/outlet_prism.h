#pragma once

#include <filesystem>
#include <memory>

#include "speech/outlets.h"

namespace tinbrawl {

// The Prism speech library, loaded from `library` by its full path and started with a null
// configuration. None when it cannot be loaded, lacks one of its eight entry points, or its
// prism_init gives no context. prism_backend_braille, looked up beside them, is used when present.
std::unique_ptr<MultiBackendOutlet> load_prism_outlet(const std::filesystem::path& library);

}  // namespace tinbrawl
