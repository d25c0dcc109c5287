#pragma once

#include <filesystem>
#include <memory>

#include "speech/outlets.h"

namespace tinbrawl {

// NVDA through its controller client library, loaded from `library` by its full path. None when
// the library cannot be loaded or lacks one of nvdaController_testIfRunning,
// nvdaController_speakText and nvdaController_cancelSpeech. Messages also go to NVDA's braille
// display through nvdaController_brailleMessage when the library has it.
std::unique_ptr<ScreenReaderOutlet> load_nvda_outlet(const std::filesystem::path& library);

}  // namespace tinbrawl
