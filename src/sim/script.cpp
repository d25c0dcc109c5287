/*
 * Reads a script line by line into commands tagged with their line numbers, stopping at the first
 * mistake. A line is stripped of its comment, split at blanks and judged by its first word: six
 * verbs take a key, the others stand alone or take a number. The words are views into the text,
 * while the returned Script gets its own keys, numbers and messages.
 */
#include "sim/script.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tinbrawl::sim {
namespace {

struct NamedKey {
  std::string_view name;
  KeyCode code;
};

// Matched exactly, so "up" is an unknown key. Each name has at least two characters and cannot
// collide with the single letters and digits parse_key also takes.
constexpr std::array<NamedKey, 17> NAMED_KEYS = {{
    {"Up", KeyCode::Up},
    {"Down", KeyCode::Down},
    {"Left", KeyCode::Left},
    {"Right", KeyCode::Right},
    {"Space", KeyCode::Space},
    {"Control", KeyCode::Control},
    {"Tab", KeyCode::Tab},
    {"Enter", KeyCode::Enter},
    {"Escape", KeyCode::Escape},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
    {"Home", KeyCode::Home},
    {"End", KeyCode::End},
    {"F1", KeyCode::F1},
    {"F2", KeyCode::F2},
    {"Comma", KeyCode::Comma},
    {"Period", KeyCode::Period},
}};

// Runs of blanks count as one separator and those at the ends give no empty words, so a blank line
// yields an empty list.
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start)
      words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<double> parse_seconds(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", hence the finite test; the end test refuses "2s".
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < 0.0)
    return std::nullopt;
  return value;
}

}  // namespace

// Only lower-case letters are keys; shift is given as a modifier word, as in "press a shift".
std::optional<Key> parse_key(std::string_view name) {
  for (const NamedKey& k : NAMED_KEYS) {
    if (k.name == name)
      return Key::of(k.code);
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return Key::of_digit(static_cast<uint8_t>(name[0] - '0'));
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
    return Key::of_letter(name[0]);
  return std::nullopt;
}

Script parse_script(std::string_view text) {
  Script script;
  int line_number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    // find gives npos on a last line without a newline, and min turns that into the end of the
    // text.
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    // Lets scripts with Windows line endings parse the same; otherwise the last word would keep
    // the carriage return.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (const size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    const std::vector<std::string_view> words = split_words(line);
    if (words.empty()) {
      if (end == text.size())
        break;
      continue;
    }
    // Returns a copy of the script with the error set, still holding the lines read before it, so
    // callers must test error first.
    auto fail = [&](std::string message) {
      script.error = ScriptError{line_number, std::move(message)};
      return script;
    };
    const std::string_view verb = words[0];
    const bool takes_key = verb == "press" || verb == "repeat" || verb == "release" ||
                           verb == "tap" || verb == "hold" || verb == "unhold";
    if (takes_key) {
      if (words.size() < 2)
        return fail("\"" + std::string(verb) + "\" needs a key");
      const std::optional<Key> key = parse_key(words[1]);
      if (!key)
        return fail("unknown key \"" + std::string(words[1]) + "\"");
      bool shift = false, ctrl = false;
      // The other four verbs accept nothing after the key: "hold a shift" is an error.
      const bool takes_modifiers = verb == "press" || verb == "tap";
      for (size_t i = 2; i < words.size(); ++i) {
        if (takes_modifiers && words[i] == "shift") {
          shift = true;
        } else if (takes_modifiers && words[i] == "ctrl") {
          ctrl = true;
        } else {
          return fail("unexpected \"" + std::string(words[i]) + "\"");
        }
      }
      // Exactly one test below matches, as takes_key lists the same six verbs. A verb added there
      // alone would store a default Command.
      Command command;
      if (verb == "press")
        command = Press{*key, shift, ctrl};
      if (verb == "tap")
        command = Tap{*key, shift, ctrl};
      if (verb == "repeat")
        command = Repeat{*key};
      if (verb == "release")
        command = Release{*key};
      if (verb == "hold")
        command = Hold{*key};
      if (verb == "unhold")
        command = Unhold{*key};
      script.lines.push_back({line_number, command});
    } else if (verb == "wait") {
      // Exactly two words are needed, so "wait" and "wait 1 2" get the same message as "wait -1".
      const std::optional<double> seconds =
          words.size() == 2 ? parse_seconds(words[1]) : std::nullopt;
      if (!seconds)
        return fail("\"wait\" needs a number of seconds");
      script.lines.push_back({line_number, Wait{*seconds}});
    } else if (verb == "focus-lost" && words.size() == 1) {
      script.lines.push_back({line_number, FocusLost{}});
    } else if (verb == "dump" && words.size() == 1) {
      script.lines.push_back({line_number, Dump{}});
    } else {
      // Also reached by "dump" or "focus-lost" with extra words.
      return fail("unknown command \"" + std::string(line) + "\"");
    }
    if (end == text.size())
      break;
  }
  return script;
}

}  // namespace tinbrawl::sim
