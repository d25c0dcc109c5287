#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sound/sound_sink.h"
#include "things/enums.h"
#include "update/messages.h"

namespace tinbrawl::sim {

struct StartGame {
  Computer computer = Computer::Amd;
  Difficulty difficulty = Difficulty::Normal;
};

struct Options {
  uint64_t seed = 1;
  // Folders and the script as the command line names them, in UTF-8: paths by path_from_utf8.
  std::optional<std::string> saves_folder;
  std::optional<std::string> game_folder;
  std::optional<StartGame> game;
  std::optional<bool> extra_speech;        // the settings file decides when absent
  std::optional<std::string> script_path;  // standard input when absent
  std::optional<std::string> website;      // runs the real update workers against it
  // --no-website: the game as built without a website, which never checks for new versions.
  WebsiteSetting website_setting = WebsiteSetting::Given;
  // --silent no-sounds-file|damaged-sounds-file|no-device: the real engine's finding to stand for.
  SoundSilence sound_silence = SoundSilence::None;
};

struct OptionsError {
  std::string message;
};

std::variant<Options, OptionsError> parse_options(const std::vector<std::string>& arguments);

// "amd,normal" (any letter case).
std::optional<StartGame> parse_start_game(const std::string& text);

// Decimal or 0x-hexadecimal, the whole text.
std::optional<uint64_t> parse_seed(const std::string& text);

}  // namespace tinbrawl::sim
