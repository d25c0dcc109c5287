#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "front/screen.h"
#include "game/game.h"
#include "game/output_event.h"
#include "rng/rng.h"
#include "saves/file_attributes.h"
#include "saves/settings.h"
#include "things/sound_cues.h"
#include "update/messages.h"
#include "update/version.h"

namespace tinbrawl {

// What the front end asks of the outside world; the per-frame services act on them in order.
// The values are fixed: an update check carries its value as its kind.
enum class AppRequest : uint8_t {
  AutomaticUpdateCheck = 0,
  AskedUpdateCheck = 1,
  OpenManual = 2,
  StartDownload = 4,
  CloseWindow = 5,
  StopDownload = 6,
  SayDownloadProgress = 7,  // how far the download has come, queued
  RestartIntoUpdate = 8,    // the window closes soon and the installed program starts after it
};

struct FrontEndSetup {
  std::filesystem::path saves_folder;  // "My saves"
  bool on_zonix = false;
  uint64_t seed = 0;  // the program-wide seed
  // Hides the slots' backups; none leaves the attributes as they are.
  FileAttributes* file_attributes = nullptr;
  // A release names its website; a build without one never checks for new versions.
  WebsiteSetting website = WebsiteSetting::Given;
  // The settings file as it was read at start-up; none reads it from the saves folder.
  std::optional<Settings> settings = std::nullopt;
};

enum class SettingsWrite : uint8_t { ToFile, ThisRunOnly };

// The targeting beep setting a game of this difficulty uses.
bool& beep_setting_for(Settings& settings, Difficulty difficulty);
bool beep_setting_for(const Settings& settings, Difficulty difficulty);

// The state every screen works on: the screen, the running game, the settings, what the update
// check found, and the one ordered queue of outputs and the requests the screens and the game
// produce. Window thread only.
class FrontEnd {
 public:
  explicit FrontEnd(const FrontEndSetup& setup);
  // The game it holds links to its queue and settings, so the front end stays where it is.
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;
  FrontEnd(FrontEnd&&) = delete;
  FrontEnd& operator=(FrontEnd&&) = delete;
  ~FrontEnd() = default;

  // The screen shown; a handler edits only the state of the screen it handles.
  [[nodiscard]] const Screen& screen() const { return screen_; }
  template <typename Shown>
  [[nodiscard]] Shown& shown() {
    return std::get<Shown>(screen_);
  }
  template <typename Shown>
  [[nodiscard]] const Shown& shown() const {
    return std::get<Shown>(screen_);
  }
  template <typename Shown>
  [[nodiscard]] Shown* shown_if() {
    return std::get_if<Shown>(&screen_);
  }
  template <typename Shown>
  [[nodiscard]] const Shown* shown_if() const {
    return std::get_if<Shown>(&screen_);
  }
  void show(Screen next) { screen_ = std::move(next); }
  // The list cursor of the screen shown, for the moves every menu shares; none without a list.
  [[nodiscard]] uint32_t* cursor() { return cursor_of(screen_); }

  // The settings in effect. A change is written to the settings file once, after the edit, unless
  // it holds for this run only (a command-line override); a failed write leaves it in effect.
  [[nodiscard]] const Settings& settings() const { return settings_; }
  template <typename Edit>
  void change_settings(Edit&& edit, SettingsWrite write = SettingsWrite::ToFile) {
    std::forward<Edit>(edit)(settings_);
    if (write == SettingsWrite::ToFile)
      write_settings();
  }
  // Writes the settings as they stand: after the held game changed its volume or beep through
  // its link.
  void write_settings() const;

  // Where the key help returns to, exactly as it was left; only while the key help is shown.
  std::optional<Screen> before_key_help;
  std::optional<std::string> update_version;  // the name the Update item shows
  std::optional<UpdateInfo> update_info;      // what the download fetches
  // The program a finished update put in place, to start once the window is gone.
  std::optional<std::filesystem::path> installed_program;
  bool on_zonix = false;
  WebsiteSetting website = WebsiteSetting::Given;
  Rng rng{0};
  std::filesystem::path saves_folder;
  FileAttributes* file_attributes;  // never null

  // Output helpers of the front end: speech that is never an extra message; a cue of the list;
  // any other output; a request of the outside world.
  void say(std::string text, Interrupt interrupt);
  void play(Cue cue);
  void emit(OutputEvent event);
  void ask(AppRequest request);
  // What waits to be handed on, in order, emptying the queue; the per-frame services take it.
  [[nodiscard]] std::vector<OutputEvent> take_outputs();
  [[nodiscard]] std::vector<AppRequest> take_requests();
  [[nodiscard]] const std::vector<OutputEvent>& outputs() const { return outputs_; }
  [[nodiscard]] const std::vector<AppRequest>& requests() const { return requests_; }
  // Takes a game made on its own: what it queued meanwhile joins the queue, and from now on it
  // appends there itself and reads the volume and its difficulty's targeting beep from the
  // settings.
  void hold_game(Game held);
  // Play begins with what was queued from `first` on: its first sentence cuts off whatever menu
  // speech is still waiting, so the level's own announcements are heard at once and in full.
  void play_begins_at(size_t first);
  // The running game, if any; it is given only through hold_game.
  [[nodiscard]] Game* game() { return game_ ? &*game_ : nullptr; }
  [[nodiscard]] const Game* game() const { return game_ ? &*game_ : nullptr; }
  [[nodiscard]] bool has_game() const { return game_.has_value(); }
  void drop_game() { game_.reset(); }

 private:
  Screen screen_ = screen::MainMenu{};
  Settings settings_;
  std::optional<Game> game_;
  // The one ordered queue: the screens' outputs and the held game's, in the order they came.
  std::vector<OutputEvent> outputs_;
  std::vector<AppRequest> requests_;
};

}  // namespace tinbrawl
