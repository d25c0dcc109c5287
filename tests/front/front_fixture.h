#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "front/main_menu.h"
#include "front/shop.h"
#include "sound/sound_sink.h"
#include "speech/speech_sink.h"

namespace tinbrawl::testing_support {

struct RecordingSpeech : SpeechSink {
  struct Said {
    std::string text;
    bool interrupt;
  };
  std::vector<Said> said;
  int flushes = 0;
  bool system_voice = false;

  void say(std::string_view text, Interrupt interrupt) override {
    said.push_back({std::string(text), interrupt == Interrupt::Yes});
  }
  void flush() override { ++flushes; }
  bool last_outlet_was_system_voice() const override { return system_voice; }
};

struct RecordingSound : SoundSink {
  struct Played {
    std::string group;
    float pan, volume, pitch, delay;
    std::optional<SoundOffset> offset;
  };
  std::vector<Played> played;
  std::vector<std::vector<LoopRequest>> continuous;
  std::vector<float> master_volumes;
  std::vector<Headphones> headphone_modes;

  void play(const OneShotRequest& sound) override {
    played.push_back({std::string(sound.group), sound.pan, sound.volume, sound.pitch,
                      sound.delay_seconds, sound.offset});
  }
  void set_continuous(const std::vector<LoopRequest>& loops) override {
    continuous.push_back(loops);
  }
  void set_master_volume(float volume) override { master_volumes.push_back(volume); }
  void set_headphones(Headphones mode) override { headphone_modes.push_back(mode); }
};

struct RecordingWorkers : WorkerLauncher {
  std::vector<CheckKind> checks;
  std::vector<UpdateInfo> downloads;
  void start_update_check(CheckKind kind) override { checks.push_back(kind); }
  void start_download(const UpdateInfo& info) override { downloads.push_back(info); }
  void stop_download() override { ++stops; }
  std::optional<DownloadProgress> download_progress() const override { return progress; }
  int stops = 0;
  std::optional<DownloadProgress> progress;  // what the test says has arrived
};

// A fresh, empty saves folder for one test, removed afterwards.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("tinbrawl-front-" + std::to_string(random()));
    } while (std::filesystem::exists(path_));
    std::filesystem::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// An App on a virtual clock with recording speech, sound and workers. Every key and tick runs
// the per-frame services, as the window would.
class FrontTest : public ::testing::Test {
 protected:
  RecordingSpeech speech;
  RecordingSound sound;
  RecordingWorkers workers;
  TemporaryFolder saves;
  std::unique_ptr<App> app;
  double now = 100.0;

  App& start(bool on_zonix = false, uint64_t seed = 1) {
    app =
        std::make_unique<App>(AppSetup{saves.path(), on_zonix, seed, now}, speech, sound, workers);
    app->services(now);
    return *app;
  }

  // Starts the App and forgets what its creation said and played.
  App& start_quietly(bool on_zonix = false, uint64_t seed = 1) {
    start(on_zonix, seed);
    clear();
    return *app;
  }

  // A new game started as Enter on the difficulty list starts it, with what that said and
  // played forgotten.
  Game& start_game(Computer computer = Computer::Amd, Difficulty difficulty = Difficulty::Normal) {
    if (!app)
      start_quietly();
    start_new_game(app->front, computer, difficulty);
    app->services(now);
    clear();
    return *app->front.game();
  }

  // The shop after a level, as loading a save opens it (no automatic save), with what that said
  // and played forgotten.
  Game& open_shop(Computer computer, Difficulty difficulty, uint32_t level, int64_t money) {
    Game& game = start_game(computer, difficulty);
    game.level = level;
    game.money = money;
    game.state = game_state::LevelDone{0.0};
    (void)app->front.take_outputs();
    enter_shop(app->front, ShopVisit::AfterLoading);
    app->services(now);
    clear();
    return game;
  }

  void clear() {
    speech.said.clear();
    speech.flushes = 0;
    sound.played.clear();
    workers.checks.clear();
    workers.downloads.clear();
  }

  void press(Key key, bool shift = false, bool ctrl = false) {
    app->key_pressed(key, {.shift = shift, .ctrl = ctrl}, KeyPress::Fresh, now);
  }
  void press(KeyCode code, bool shift = false, bool ctrl = false) {
    press(Key::of(code), shift, ctrl);
  }
  void letter(char c, bool shift = false, bool ctrl = false) {
    press(Key::of_letter(c), shift, ctrl);
  }
  // Runs timer ticks of 20 ms for about this long.
  void wait(double seconds) {
    const int ticks = static_cast<int>(seconds / 0.02 + 0.5);
    for (int i = 0; i < ticks; ++i) {
      now += 0.02;
      app->timer_tick(now, HeldKeys{}, nullptr);
    }
  }

  // Texts spoken since the last clear, in order.
  std::vector<std::string> spoken() const {
    std::vector<std::string> texts;
    for (const auto& s : speech.said) texts.push_back(s.text);
    return texts;
  }
  std::string last_spoken() const { return speech.said.empty() ? "" : speech.said.back().text; }
  std::vector<std::string> played() const {
    std::vector<std::string> groups;
    for (const auto& p : sound.played) groups.push_back(p.group);
    return groups;
  }
  std::optional<RecordingSound::Played> find_played(const std::string& group) const {
    for (const auto& p : sound.played)
      if (p.group == group)
        return p;
    return std::nullopt;
  }

  void put_slot_file(uint32_t slot) {
    std::ofstream(saves.path() / ("Slot " + std::to_string(slot) + ".txt")) << "Tinbrawl save\n";
  }
};

}  // namespace tinbrawl::testing_support
