#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sim/script.h"
#include "sound/sound_sink.h"
#include "things/enums.h"
#include "update/messages.h"

namespace tinbrawl {
struct App;
class UpdatePlatform;
class UpdateServices;
}  // namespace tinbrawl

namespace tinbrawl::sim {

struct SessionOptions {
  uint64_t seed = 1;
  std::optional<std::pair<Computer, Difficulty>> start_game;
  std::optional<bool> extra_speech;  // overrides the settings file when given
  std::filesystem::path saves_folder;
  // The game folder, where the manual is written; the saves folder's parent when empty.
  std::filesystem::path game_folder;
  bool on_zonix = false;
  // The simulator plays no sound: this stands for what the real engine would have found.
  SoundSilence sound_silence = SoundSilence::None;
  // With a website, update checks and downloads really run, through this platform backend
  // (curl, tar); the running program is "tinbrawl" in the game folder. Without one they are
  // only printed.
  std::optional<std::string> website;
  // None plays a build without a website; Given without `website` records the requests as
  // they would go to the build's website (a stand-in address when the build has none).
  WebsiteSetting website_setting = WebsiteSetting::Given;
  std::shared_ptr<UpdatePlatform> system_platform;
};

// The whole program driven by a script on a virtual clock, as the window would drive it: keys
// go to the App, every 20 ms tick runs the timer tick, and everything the per-frame services hand
// on is written out as transcript lines. Message boxes are shown (printed) and dismissed at once.
// Update workers that really run are waited for before each tick, so that their answers arrive
// on the first tick after the request and transcripts stay repeatable.
class AppSession {
 public:
  using LineSink = std::function<void(const std::string&)>;

  AppSession(const SessionOptions& options, LineSink sink);
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  void run(const Script& script);
  void execute(const Command& command);

  const App& app() const;
  bool window_closed() const { return closed_; }
  uint64_t ticks() const { return ticks_; }

 private:
  struct Recorders;

  double now() const;
  void after_message();
  // The key's physical state as the held-key poll reads it.
  enum class Physically : uint8_t { Up, Down };
  void set_physical(const Key& key, Physically state);

  LineSink sink_;
  uint64_t ticks_ = 0;
  std::unique_ptr<Recorders> recorders_;
  std::shared_ptr<UpdatePlatform> platform_;
  std::unique_ptr<UpdateServices> updates_;
  bool real_workers_ = false;
  std::unique_ptr<App> app_;
  std::array<bool, 5> physically_down_{};
  bool closed_ = false;
  bool close_announced_ = false;
};

}  // namespace tinbrawl::sim
