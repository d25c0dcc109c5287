#pragma once

#include <filesystem>
#include <optional>

#include "speech/outlet_uia.h"
#include "speech/outlets.h"
#include "speech/speech_libraries.h"

namespace tinbrawl {

// The copies of the speech libraries and their licences that this build carries; none for a
// file the packager did not supply.
SpeechFileCopies built_in_speech_files();

// The outlet table of the Windows program: the speech files in the game folder brought up to
// date from `copies`, then NVDA's controller client and Prism loaded from there by full path;
// JAWS's automation object; UI Automation's notifications through `window` when one is given
// (it must outlive the table) and the system can raise them; and the SAPI voice. Without a game
// folder nothing is written or loaded. Call it on the window thread after COM is initialised.
SpeechOutlets windows_speech_outlets(const std::optional<std::filesystem::path>& game_folder,
                                     const SpeechFileCopies& copies = built_in_speech_files(),
                                     UiaWindow* window = nullptr);

}  // namespace tinbrawl
