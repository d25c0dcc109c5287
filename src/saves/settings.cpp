#include "saves/settings.h"

#include <algorithm>
#include <optional>

#include "files/reader.h"
#include "text/numbers.h"
#include "text/split.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace tinbrawl {

namespace {

constexpr std::string_view HEADER = "Tinbrawl settings";

std::string_view flag(bool on) {
  return on ? "1" : "0";
}

}  // namespace

std::string settings_text(const Settings& settings) {
  std::string text;
  text += HEADER;
  text += "\ntargeting_beep=";
  text += flag(settings.targeting_beep);
  text += "\ntargeting_beep_easy=";
  text += flag(settings.targeting_beep_easy);
  text += "\nvolume=";
  text += std::to_string(settings.volume);
  text += "\nextra_speech=";
  text += flag(settings.extra_speech);
  text += "\ncheck_for_updates=";
  text += flag(settings.check_for_updates);
  text += "\nheadphones=";
  text += flag(settings.headphones);
  text += "\npause_when_left=";
  text += flag(settings.pause_when_left);
  text += '\n';
  return text;
}

Settings parse_settings(std::string_view bytes) {
  Settings settings;
  if (!is_valid_utf8(bytes))
    return settings;
  for (const std::string_view line : split_lines(bytes)) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      continue;
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    // The beep on the harder difficulties, the headphone mode and the pause are opt-in; everything
    // else is opt-out, so a value the player mistyped leaves those on.
    if (key == "volume") {
      const std::optional<uint64_t> volume = parse_unsigned(value, UINT32_MAX);
      settings.volume = volume ? static_cast<uint32_t>(std::min<uint64_t>(*volume, MOST_VOLUME))
                               : Settings{}.volume;
    } else if (key == "targeting_beep") {
      settings.targeting_beep = value == "1";
    } else if (key == "targeting_beep_easy") {
      settings.targeting_beep_easy = value != "0";
    } else if (key == "extra_speech") {
      settings.extra_speech = value != "0";
    } else if (key == "check_for_updates") {
      settings.check_for_updates = value != "0";
    } else if (key == "headphones") {
      settings.headphones = value == "1";
    } else if (key == "pause_when_left") {
      settings.pause_when_left = value == "1";
    }
  }
  return settings;
}

Settings load_settings(const std::filesystem::path& saves_folder) {
  const std::optional<std::string> bytes =
      read_file(saves_folder / SETTINGS_FILE_NAME, SETTINGS_READ_LIMIT);
  return bytes ? parse_settings(*bytes) : Settings{};
}

WriteResult save_settings(const Settings& settings, const std::filesystem::path& saves_folder) {
  return write_file(saves_folder / SETTINGS_FILE_NAME, settings_text(settings));
}

}  // namespace tinbrawl
