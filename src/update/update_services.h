#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "update/channel.h"
#include "update/environment.h"
#include "update/manual.h"
#include "update/messages.h"
#include "update/platform.h"
#include "update/signed_check.h"

namespace tinbrawl {

struct UpdateServicesSetup {
  std::string website;    // the game's web page: the build setting, or a test server; may be empty
  bool on_zonix = false;  // is_zonix() in the program
  // This platform's folder on the website, where its update information and packages lie;
  // empty for the website's own top.
  std::string update_folder;
  // The release owner's public key that update information must be signed with; empty to take
  // it unsigned (the simulator and tests in a build without a key).
  std::string update_key = std::string(built_in_update_key());
};

// Everything of updates and the manual that the shell uses, over one platform backend:
//
//   auto updates = UpdateServices(make_system_update_platform(),
//                                 {TINBRAWL_WEBSITE, is_zonix(), TINBRAWL_UPDATE_FOLDER});
//   updates.clean_up_earlier_update();           // at start-up, before the App
//   App app(setup, speech, sound, updates.launcher());
//   app.timer_tick(now, held, updates.inbox());  // every tick
//   app.answer_manual_request(updates, now);     // after every window message
//   updates.restart_if_pending(app.pending_restart);  // when the window is destroyed
//
// Window thread only, apart from the workers it starts. Workers are detached threads that keep
// the platform and the channel alive, so the services may go away before them.
class UpdateServices final : public ManualOpener {
 public:
  UpdateServices(std::shared_ptr<UpdatePlatform> platform, UpdateServicesSetup setup);
  ~UpdateServices() override;
  UpdateServices(const UpdateServices&) = delete;
  UpdateServices& operator=(const UpdateServices&) = delete;

  // Starts the check and the download on detached worker threads.
  WorkerLauncher& launcher();
  // The messages the workers have sent, for App::timer_tick; never waits.
  WorkerInbox inbox();
  // Blocks until every worker started so far has sent its message (the simulator's clock).
  void wait_for_workers();

  // Removes what an earlier update left behind; does nothing on Zonix.
  void clean_up_earlier_update();
  // What the player is to hear after the greeting about that earlier update, if anything.
  const std::optional<std::string>& start_notice() const { return start_notice_; }

  // Puts the manual back if needed, opens it in the browser, and says how that went.
  std::string show_manual() override;
  std::optional<std::filesystem::path> ensure_manual();
  bool open_manual(const std::filesystem::path& manual);

  // Starts the new program of a finished update, if there is one, and waits for it to confirm
  // its start, putting the old program back when it does not; call it when the window is
  // destroyed and this copy no longer holds the single-instance lock.
  void restart_if_pending(const std::optional<std::filesystem::path>& new_program);

  const std::optional<std::filesystem::path>& program_path() const { return program_path_; }
  // The folder of the program, or the current folder when it cannot be found.
  const std::filesystem::path& game_folder() const { return game_folder_; }
  const std::string& website() const { return website_; }
  // Where update.txt and the packages are: the website, or this platform's folder on it.
  const std::string& update_address() const { return update_address_; }
  // Without a website nothing is ever checked or fetched.
  WebsiteSetting website_setting() const {
    return website_.empty() ? WebsiteSetting::None : WebsiteSetting::Given;
  }

 private:
  class Launcher;

  std::shared_ptr<UpdatePlatform> platform_;
  std::shared_ptr<WorkerChannel> channel_;
  std::string website_;
  std::string update_address_;
  std::string update_key_;
  bool on_zonix_;
  std::optional<std::filesystem::path> program_path_;
  std::filesystem::path game_folder_;
  std::optional<std::string> start_notice_;
  std::unique_ptr<Launcher> launcher_;
};

}  // namespace tinbrawl
