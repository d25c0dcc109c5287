/*
 * Turns command-line words into an Options value or the message for the first mistake found.
 * parse_options walks the arguments once, leaving seeds and starting games to parsers of their
 * own, which answer with an empty optional on bad input and leave the wording of the error to the
 * caller. Fixed words are looked up in tables whose positions are cast back to enum values, so
 * table order and enum order must agree.
 */
#include "sim/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

namespace tinbrawl::sim {
namespace {

// Takes unsigned char because std::tolower is undefined for negative values other than EOF, which
// a signed char can hold.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Lower case throughout, since parse_start_game lowers the input before comparing; a capital here
// could never match.
constexpr std::array<NameRow<Computer>, COMPUTER_COUNT> COMPUTER_WORDS_ROWS = {{
    {Computer::Amd, "amd"},
    {Computer::Intel, "intel"},
    {Computer::Apple, "apple"},
}};
static_assert(rows_in_order(COMPUTER_WORDS_ROWS, &NameRow<Computer>::key));
constexpr std::array<std::string_view, COMPUTER_COUNT> COMPUTER_WORDS =
    names_of(COMPUTER_WORDS_ROWS);
constexpr std::array<NameRow<Difficulty>, DIFFICULTY_COUNT> DIFFICULTY_WORDS_ROWS = {{
    {Difficulty::Easy, "easy"},
    {Difficulty::Normal, "normal"},
    {Difficulty::Hard, "hard"},
    {Difficulty::Insane, "insane"},
}};
static_assert(rows_in_order(DIFFICULTY_WORDS_ROWS, &NameRow<Difficulty>::key));
constexpr std::array<std::string_view, DIFFICULTY_COUNT> DIFFICULTY_WORDS =
    names_of(DIFFICULTY_WORDS_ROWS);

// Indexed by SoundSilence.
constexpr std::array<NameRow<SoundSilence>, SOUND_SILENCE_COUNT> SILENCE_WORDS_ROWS = {{
    {SoundSilence::None, ""},
    {SoundSilence::NoSoundsFile, "no-sounds-file"},
    {SoundSilence::DamagedSoundsFile, "damaged-sounds-file"},
    {SoundSilence::NoDevice, "no-device"},
}};
static_assert(rows_in_order(SILENCE_WORDS_ROWS, &NameRow<SoundSilence>::key));
constexpr std::array<std::string_view, SOUND_SILENCE_COUNT> SILENCE_WORDS =
    names_of(SILENCE_WORDS_ROWS);

// Exact comparison, giving the position of the first match: "intel" in COMPUTER_WORDS gives 1,
// which the caller casts to Computer.
template <size_t N>
std::optional<size_t> find_word(const std::array<std::string_view, N>& words,
                                std::string_view word) {
  for (size_t i = 0; i < N; ++i)
    if (words[i] == word)
      return i;
  return std::nullopt;
}

}  // namespace

// "0x1F" loses its prefix and is read in base 16 as 31, while "31" is read in base 10. Signs,
// spaces and values above 64 bits give nullopt.
std::optional<uint64_t> parse_seed(const std::string& text) {
  std::string_view digits = text;
  int base = 10;
  // Asks for more than two characters, so a bare "0x" stays decimal and fails at the x.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  if (digits.empty())
    return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The end check refuses trailing text: "12a" stops after 12, short of the end.
  if (error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

// "AMD,Hard" becomes "amd,hard", is cut at position 3 and looked up as "amd" and "hard". Blanks
// are not trimmed, so "amd, hard" fails, and a second comma stays in the difficulty word, which
// then matches nothing.
std::optional<StartGame> parse_start_game(const std::string& text) {
  const std::string words = lower(text);
  const size_t comma = words.find(',');
  if (comma == std::string::npos)
    return std::nullopt;
  const auto computer = find_word(COMPUTER_WORDS, std::string_view(words).substr(0, comma));
  const auto difficulty = find_word(DIFFICULTY_WORDS, std::string_view(words).substr(comma + 1));
  if (!computer || !difficulty)
    return std::nullopt;
  return StartGame{static_cast<Computer>(*computer), static_cast<Difficulty>(*difficulty)};
}

std::variant<Options, OptionsError> parse_options(const std::vector<std::string>& arguments) {
  Options options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool takes_value = argument == "--seed" || argument == "--saves" ||
                             argument == "--game-folder" || argument == "--game" ||
                             argument == "--extra-speech" || argument == "--website" ||
                             argument == "--silent";
    if (takes_value) {
      if (i + 1 >= arguments.size())
        return OptionsError{argument + " needs a value"};
      // Takes the next argument whatever it looks like, even one starting with a dash, and moves i
      // past it. A repeated option overwrites the earlier value.
      const std::string& value = arguments[++i];
      if (argument == "--seed") {
        const auto seed = parse_seed(value);
        if (!seed)
          return OptionsError{"--seed takes a decimal or 0x-hex number, not " + value};
        options.seed = *seed;
      } else if (argument == "--saves") {
        options.saves_folder = value;
      } else if (argument == "--game-folder") {
        options.game_folder = value;
      } else if (argument == "--website") {
        if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
          return OptionsError{"--website takes an http or https address, not " + value};
        options.website = value;
      } else if (argument == "--game") {
        options.game = parse_start_game(value);
        if (!options.game)
          return OptionsError{
              "--game takes COMPUTER,DIFFICULTY (amd, intel or apple; easy, "
              "normal, hard or insane), not " +
              value};
      } else if (argument == "--silent") {
        const auto why = find_word(SILENCE_WORDS, value);
        // Position 0 is SoundSilence::None, which is the default and not a choice to offer, so it
        // is refused like an unknown word.
        if (!why || *why == 0)
          return OptionsError{
              "--silent takes no-sounds-file, damaged-sounds-file or no-device, not " + value};
        options.sound_silence = static_cast<SoundSilence>(*why);
      } else if (value == "on" || value == "off") {
        options.extra_speech = value == "on";
      } else {
        return OptionsError{"--extra-speech takes on or off, not " + value};
      }
    } else if (argument == "--no-website") {
      // A lone "-" is too short for the option test below and is taken as a script path.
      options.website_setting = WebsiteSetting::None;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return OptionsError{"unknown option " + argument};
    } else if (options.script_path) {
      return OptionsError{"only one script can be given"};
    } else {
      options.script_path = argument;
    }
  }
  // Checked after the loop so that the two options clash in either order.
  if (options.website && options.website_setting == WebsiteSetting::None)
    return OptionsError{"--website and --no-website go not together"};
  return options;
}

}  // namespace tinbrawl::sim
