// Runs every script in tests/scenarios. A script's first "#!" line holds the simulator's
// options; each "#> LINE" comment is a transcript line that must appear, in order, and each
// "#>~ TEXT" a line that must contain TEXT; "#>- TEXT" means no line contains TEXT between the
// lines that the expectations before and after it matched, and "#>! TEXT" that no line of the
// whole run does. Lines not named are not checked.
//
// Every run starts with a fresh saves folder. "--saves NAME" on the "#!" line fills it from the
// fixture folder tests/scenarios/saves/NAME first (scenario_saves.h). "#edit" and "#file" lines
// edit and check that folder at their place among the commands, and no run may leave a
// half-written ".new" file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "sim/app_session.h"
#include "sim/options.h"
#include "sim/scenario_saves.h"

namespace tinbrawl::sim {
namespace {

namespace fs = std::filesystem;

// One line the transcript has to show or must not show. line_number is the 1-based line in the
// script and serves only the failure messages; text is what follows the marker, with no trimming,
// so spaces at its end count.
struct Expectation {
  enum class Match { Whole, Part, NotBetween };
  int line_number;
  Match match;
  std::string text;

  // Whole needs equality with the complete transcript line, time stamp included. Part and
  // NotBetween share the substring test and differ only in how the caller uses the answer.
  bool found_in(const std::string& line) const {
    return match == Match::Whole ? line == text : line.find(text) != std::string::npos;
  }
};

using Match = Expectation::Match;

// The search does not descend into subfolders, so the save fixtures below this folder are not
// taken for scripts. Directory order is unspecified; sorting keeps the order of the tests the same
// on each machine.
std::vector<std::string> scenario_files() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(SCENARIO_FOLDER))
    if (entry.path().extension() == ".sim")
      files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Plays the script once and returns the printed lines. Directives and commands are two lists
// merged by line number, so both must be numbered from the same text. Failures in here are
// recorded without stopping, because gtest's fatal assertions need a function that returns void.
std::vector<std::string> run_session(const Options& options, const Script& script,
                                     const std::vector<Directive>& directives) {
  // Each run gets its own saves folder, so runs are repeatable.
  static std::random_device random;
  const fs::path scratch =
      fs::temp_directory_path() / ("tinbrawl-scenario-" + std::to_string(random()));
  fs::remove_all(scratch);
  const fs::path saves = scratch / "My saves";
  if (options.saves_folder) {
    const auto failure =
        fill_saves_folder(fs::path(SCENARIO_FOLDER) / "saves" / *options.saves_folder, saves);
    EXPECT_FALSE(failure) << *failure;
  }
  // Snapshots are taken once the fixture is in place and before the program exists, so they show
  // the folder untouched by the program.
  SavesFolderHand hand(saves);
  hand.snapshot_all();
  SessionOptions session;
  session.seed = options.seed;
  if (options.game)
    session.start_game = {{options.game->computer, options.game->difficulty}};
  session.extra_speech = options.extra_speech;
  session.website_setting = options.website_setting;
  session.sound_silence = options.sound_silence;
  session.saves_folder = saves;
  // Declared outside the block below because the program's callback holds a reference to it; it
  // must outlive the program, even while that is being destroyed.
  std::vector<std::string> lines;
  {
    // The block ends the program before the search for leftovers and the removal of the folder, so
    // what its destructor does to the files is covered too.
    AppSession program(session, [&lines](const std::string& line) { lines.push_back(line); });
    auto directive = directives.begin();
    const auto run_directives_before = [&](int line_number) {
      for (; directive != directives.end() && directive->line_number < line_number; ++directive) {
        if (const auto failure = hand.run(*directive))
          ADD_FAILURE() << "line " << directive->line_number << ": " << *failure;
      }
    };
    for (const ScriptLine& line : script.lines) {
      if (program.window_closed())
        break;
      run_directives_before(line.line_number);
      program.execute(line.command);
    }
    // Flushes the directives below the last command, and those skipped when a closed window ended
    // the loop early. The program is still alive here.
    run_directives_before(std::numeric_limits<int>::max());
  }
  for (const std::string& name : hand.leftovers())
    ADD_FAILURE() << "a half-written file was left behind: " << name;
  fs::remove_all(scratch);
  return lines;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, PrintsTheExpectedLinesInOrder) {
  // Binary mode keeps line endings as they are in the file; the loop below strips a trailing '\r'
  // itself, so scripts with either ending read alike.
  std::ifstream file(fs::path(SCENARIO_FOLDER) / GetParam(), std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();

  std::vector<std::string> arguments;
  std::vector<Expectation> expected;
  std::vector<Expectation> absent;
  std::vector<Directive> expected_files;
  std::istringstream lines(text.str());
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.rfind("#!", 0) == 0)
      arguments = words_of(line.substr(2));
    for (const std::string kind : {"edit", "file"}) {
      if (line.rfind("#" + kind + " ", 0) != 0)
        continue;
      // The prefix is '#', the kind and a space, hence size + 2: for "edit" the words start at
      // index 6.
      const auto words = directive_words(line.substr(kind.size() + 2));
      ASSERT_TRUE(words) << "line " << number << ": unreadable quotes";
      expected_files.push_back({number, kind, *words});
    }
    if (line.rfind("#>! ", 0) == 0)
      absent.push_back({number, Match::Part, line.substr(4)});
    if (line.rfind("#>- ", 0) == 0)
      expected.push_back({number, Match::NotBetween, line.substr(4)});
    if (line.rfind("#>~ ", 0) == 0)
      expected.push_back({number, Match::Part, line.substr(4)});
    if (line.rfind("#> ", 0) == 0)
      expected.push_back({number, Match::Whole, line.substr(3)});
  }
  const auto parsed = parse_options(arguments);
  ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<OptionsError>(parsed).message;
  const Options& options = std::get<Options>(parsed);
  const Script script = parse_script(text.str());
  ASSERT_FALSE(script.error) << "line " << script.error->line_number << ": "
                             << script.error->message;
  // A script with nothing but forbidden texts would pass on an empty transcript, so at least one
  // line has to be demanded.
  ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](const Expectation& e) {
    return e.match != Match::NotBetween;
  })) << "a scenario must expect something";

  const std::vector<std::string> transcript = run_session(options, script, expected_files);
  std::string all;
  for (const std::string& l : transcript) all += "  " + l + "\n";
  // Points into expected, which must not grow from here on.
  std::vector<const Expectation*> forbidden;
  size_t since = 0;
  const auto check_forbidden = [&](size_t until) {
    for (const Expectation* f : forbidden)
      for (size_t i = since; i < until; ++i)
        EXPECT_FALSE(f->found_in(transcript[i]))
            << "line " << f->line_number << " forbids " << transcript[i];
    forbidden.clear();
  };
  // Matching is greedy: each expectation takes the first fitting line at or after this index,
  // which never moves back, so one transcript line cannot satisfy two expectations.
  size_t at = 0;
  for (const Expectation& e : expected) {
    if (e.match == Match::NotBetween) {
      forbidden.push_back(&e);
      continue;
    }
    while (at < transcript.size() && !e.found_in(transcript[at])) ++at;
    if (at == transcript.size()) {
      FAIL() << "line " << e.line_number << " expects "
             << (e.match == Match::Part ? "a line with " : "") << e.text
             << "\nafter the lines matched so far; the transcript was:\n"
             << all;
    }
    check_forbidden(at);
    since = ++at;
  }
  // Forbidden texts after the last expectation hold up to the end of the transcript.
  check_forbidden(transcript.size());
  for (const Expectation& e : absent)
    for (const std::string& l : transcript)
      EXPECT_FALSE(e.found_in(l)) << "line " << e.line_number << " forbids " << l;
  // A second run with the same seed and a new saves folder must print the same lines; the file
  // directives are carried out and checked again as well.
  EXPECT_EQ(run_session(options, script, expected_files), transcript)
      << "the same run printed differently";
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(scenario_files()),
                         [](const auto& test_info) {
                           // gtest accepts only letters, digits and underscores here, so
                           // "two-words.sim" becomes two_words. Names must stay unique after this:
                           // "a-b.sim" and "a_b.sim" would clash.
                           std::string name = fs::path(test_info.param).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           return name;
                         });

}  // namespace
}  // namespace tinbrawl::sim
