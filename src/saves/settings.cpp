#include "saves/settings.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "files/reader.h"
#include "text/numbers.h"
#include "text/split.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace tinbrawl {

namespace {

constexpr std::string_view HEADER = "Tinbrawl settings";

// The shapes of a line. Each writes its setting's value and reads it back; a value that does
// not read gives the setting its default, so a slip of the player's spoils only that line.

// "0" or "1". The default decides what a mistyped value means: the beep on the harder
// difficulties, the headphone mode and the pause stay off, everything else stays on.
struct Flag {
  bool Settings::*field;

  [[nodiscard]] std::string write(const Settings& settings) const {
    return settings.*field ? "1" : "0";
  }
  void read(std::string_view value, Settings& settings) const {
    settings.*field = value == "1" || (value != "0" && Settings{}.*field);
  }
};

// An unsigned 32-bit decimal number (an optional "+" before it), limited to `most`.
struct Level {
  uint32_t Settings::*field;
  uint32_t most;

  [[nodiscard]] std::string write(const Settings& settings) const {
    return std::to_string(settings.*field);
  }
  void read(std::string_view value, Settings& settings) const {
    const std::optional<uint64_t> n = parse_unsigned(value, UINT32_MAX);
    settings.*field = n ? static_cast<uint32_t>(std::min<uint64_t>(*n, most)) : Settings{}.*field;
  }
};

struct Field {
  std::string_view key;
  std::variant<Flag, Level> shape;
};

// Every line after the header, in the order written. A new setting is a new last row, so that
// older programs and older files still read line by line.
constexpr Field FIELDS[] = {
    {.key = "targeting_beep", .shape = Flag{.field = &Settings::targeting_beep}},
    {.key = "targeting_beep_easy", .shape = Flag{.field = &Settings::targeting_beep_easy}},
    {.key = "volume", .shape = Level{.field = &Settings::volume, .most = MOST_VOLUME}},
    {.key = "extra_speech", .shape = Flag{.field = &Settings::extra_speech}},
    {.key = "check_for_updates", .shape = Flag{.field = &Settings::check_for_updates}},
    {.key = "headphones", .shape = Flag{.field = &Settings::headphones}},
    {.key = "pause_when_left", .shape = Flag{.field = &Settings::pause_when_left}},
};

const Field* field_named(std::string_view key) {
  const auto* found = std::find_if(std::begin(FIELDS), std::end(FIELDS),
                                   [&](const Field& field) { return field.key == key; });
  return found == std::end(FIELDS) ? nullptr : found;
}

}  // namespace

std::string settings_text(const Settings& settings) {
  std::string text(HEADER);
  text += '\n';
  for (const Field& field : FIELDS) {
    text += field.key;
    text += '=';
    text += std::visit([&](const auto& shape) { return shape.write(settings); }, field.shape);
    text += '\n';
  }
  return text;
}

Settings parse_settings(std::string_view bytes) {
  Settings settings;
  if (!is_valid_utf8(bytes))
    return settings;
  // Line by line, so that the later of two lines with one key wins.
  for (const std::string_view line : split_lines(bytes)) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      continue;
    const Field* field = field_named(trim(line.substr(0, equals)));
    if (!field)
      continue;
    const std::string_view value = trim(line.substr(equals + 1));
    std::visit([&](const auto& shape) { shape.read(value, settings); }, field->shape);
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
