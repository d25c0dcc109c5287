#include "speech/outlets_win32.h"

#include "files/problem_report.h"
#include "speech/outlet_jaws.h"
#include "speech/outlet_nvda.h"
#include "speech/outlet_prism.h"
#include "speech/outlet_sapi.h"

namespace tinbrawl {

SpeechOutlets windows_speech_outlets(const std::optional<std::filesystem::path>& game_folder,
                                     const SpeechFileCopies& copies, UiaWindow* window) {
  SpeechOutlets outlets;
  outlets.system_voice = std::make_unique<SapiOutlet>();
  outlets.automation_reader = make_jaws_outlet();
  if (window != nullptr)
    outlets.notifications = make_uia_outlet(*window);
  if (!game_folder) {
    report_problem("no screen reader: the program's own folder is unknown");
    return outlets;
  }
  const SpeechLibraryFiles files = refresh_speech_libraries(*game_folder, copies);
  // Loaded whether or not it could be refreshed: one that cannot be replaced is used as it is.
  outlets.screen_reader = load_nvda_outlet(*game_folder / "nvdaControllerClient.dll");
  // A prism.dll other than the program's own is never loaded.
  if (files.prism_loadable())
    outlets.multi_backend = load_prism_outlet(*game_folder / "prism.dll");
  return outlets;
}

}  // namespace tinbrawl
