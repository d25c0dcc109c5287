/*
 * Takes the program from the guard against a second copy to the restart after an update, leaving
 * what differs by system to ShellPlatform. run_program builds the update services and a StartUp
 * around them, run_window makes the App from that through make_app, and the path it returns goes
 * back to the update services once the guard is released.
 */
#include "shell/start_up.h"

#include <cstdio>
#include <utility>

#include "rng/start_seed.h"
#include "update/zonix.h"

namespace tinbrawl {

std::filesystem::path StartUp::saves_folder() const {
  return updates.game_folder() / "My saves";
}

void make_app(std::optional<App>& app, const StartUp& start, const AppParts& parts) {
  app.emplace(AppSetup{.saves_folder = start.saves_folder(),
                       .on_zonix = start.on_zonix,
                       .seed = start_seed(nanoseconds_since_1970(), parts.process_id),
                       .now = parts.now,
                       .file_attributes = parts.file_attributes,
                       .website = start.updates.website_setting(),
                       .sound_silence = parts.silence,
                       .settings = start.settings},
              parts.speech, parts.sound, start.updates.launcher());
  if (start.updates.start_notice())
    app->front.say(*start.updates.start_notice(), Interrupt::No);
}

int run_program(ShellPlatform& platform, std::shared_ptr<UpdatePlatform> update_platform,
                const WebsiteAddress& address) {
  // Asked before the update services exist, so a second copy leaves without cleaning up after an
  // update or reading the settings.
  if (!platform.claim_single_instance()) {
    platform.say_alone(ALREADY_RUNNING);
    return 0;
  }
  const bool on_zonix = is_zonix();
  UpdateServices updates(std::move(update_platform),
                         {address.website, on_zonix, address.update_folder});
  updates.clean_up_earlier_update();
  if (const std::optional<std::string> why = platform.why_no_window()) {
    // Without a window the game would run unheard of keys and could only be ended by a signal.
    std::fprintf(stderr, "%s (%s)\n", std::string(NO_DESKTOP).c_str(), why->c_str());
    platform.say_alone(NO_DESKTOP);
    return 1;
  }
  // StartUp keeps a reference to the services, so they have to outlive the window; the restart
  // uses them again afterwards.
  const StartUp start{.updates = updates,
                      .on_zonix = on_zonix,
                      .settings = load_settings(updates.game_folder() / "My saves")};
  const std::optional<std::filesystem::path> restart = platform.run_window(start);
  platform.release_single_instance();
  updates.restart_if_pending(restart);
  return 0;
}

}  // namespace tinbrawl
