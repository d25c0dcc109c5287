// Runs every script in tests/scenarios. A script's first "#!" line holds the simulator's
// options; each "#> LINE" comment is a transcript line that must appear, in order, and each
// "#>~ TEXT" a line that must contain TEXT. Lines not named are not checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "sim/app_session.h"
#include "sim/options.h"

namespace tinbrawl::sim {
namespace {

namespace fs = std::filesystem;

struct Expectation {
  int line_number;
  bool contains;
  std::string text;
};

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

std::vector<std::string> run_session(const Options& options, const Script& script) {
  // Each run gets its own empty saves folder, so runs are repeatable.
  static std::random_device random;
  const fs::path saves =
      fs::temp_directory_path() / ("tinbrawl-scenario-" + std::to_string(random()));
  fs::remove_all(saves);
  SessionOptions session;
  session.seed = options.seed;
  if (options.game)
    session.start_game = {{options.game->computer, options.game->difficulty}};
  session.extra_speech = options.extra_speech;
  session.saves_folder = (saves / "My saves").string();
  std::vector<std::string> lines;
  {
    AppSession program(session, [&lines](const std::string& line) { lines.push_back(line); });
    program.run(script);
  }
  fs::remove_all(saves);
  return lines;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, PrintsTheExpectedLinesInOrder) {
  std::ifstream file(fs::path(SCENARIO_FOLDER) / GetParam(), std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();

  std::vector<std::string> arguments;
  std::vector<Expectation> expected;
  std::istringstream lines(text.str());
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.rfind("#!", 0) == 0)
      arguments = words_of(line.substr(2));
    if (line.rfind("#>~ ", 0) == 0)
      expected.push_back({number, true, line.substr(4)});
    if (line.rfind("#> ", 0) == 0)
      expected.push_back({number, false, line.substr(3)});
  }
  const auto parsed = parse_options(arguments);
  ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<OptionsError>(parsed).message;
  const Options& options = std::get<Options>(parsed);
  const Script script = parse_script(text.str());
  ASSERT_FALSE(script.error) << "line " << script.error->line_number << ": "
                             << script.error->message;
  ASSERT_FALSE(expected.empty()) << "a scenario must expect something";

  const std::vector<std::string> transcript = run_session(options, script);
  size_t at = 0;
  for (const Expectation& e : expected) {
    while (at < transcript.size() && !(e.contains ? transcript[at].find(e.text) != std::string::npos
                                                  : transcript[at] == e.text))
      ++at;
    if (at == transcript.size()) {
      std::string all;
      for (const std::string& l : transcript) all += "  " + l + "\n";
      FAIL() << "line " << e.line_number << " expects " << (e.contains ? "a line with " : "")
             << e.text << "\nafter the lines matched so far; the transcript was:\n"
             << all;
    }
    ++at;
  }
  EXPECT_EQ(run_session(options, script), transcript) << "the same run printed differently";
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(scenario_files()),
                         [](const auto& test_info) {
                           std::string name = fs::path(test_info.param).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c)))
                               c = '_';
                           return name;
                         });

}  // namespace
}  // namespace tinbrawl::sim
