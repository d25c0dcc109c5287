// The simulator walks through every entry of "Learn the sounds" and reads what each one plays:
// a one-shot in the middle, a loop in the middle, a locator one step ahead, and the walk around
// at three steps: left, ahead, right, behind (softer), up high (higher).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "front/learn_sounds.h"
#include "sim/app_session.h"

namespace tinbrawl::sim {
namespace {

// Two digits, as in the printed lines, so that expected and actual volumes can be compared as
// text.
std::string two_places(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// How loud a room makes a source of this kind d steps away (ahead, or behind when softer).
double room_volume(LocatorSource source, double steps, bool behind) {
  // Worked out here apart from the game's own code. One step ahead, fall is (17/18)^1.5, about
  // 0.918, so an Item gives 0.41. At three steps it is (15/18)^1.5, about 0.761: a Thing gives
  // 0.42 ahead and 0.33 behind, a Boss 0.61 and 0.49. The Boss's floor of 0.25 doesn't come into
  // play at these distances. `steps` must not exceed 18, since pow of a negative base with this
  // exponent is NaN.
  const double fall = std::pow(1.0 - steps / 18.0, 1.5) * (behind ? 0.8 : 1.0);
  switch (source) {
    case LocatorSource::Thing:
      return fall * 0.55;
    case LocatorSource::Item:
      return fall * 0.45;
    case LocatorSource::Door:
      return fall * 0.35;
    case LocatorSource::Boss:
      return std::max(fall, 0.25) * 0.8;
  }
  return 0.0;
}

class LearnSoundsSession : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / "tinbrawl-learn-sounds-sim";
    // Clears what an interrupted run may have left, so that the session starts without earlier
    // saves.
    std::filesystem::remove_all(folder_);
    SessionOptions options;
    options.saves_folder = folder_ / "My saves";
    options.website_setting = WebsiteSetting::None;
    session_ = std::make_unique<AppSession>(
        options, [this](const std::string& line) { lines_.push_back(line); });
  }
  void TearDown() override {
    // The session goes first, while its saves folder still exists.
    session_.reset();
    std::filesystem::remove_all(folder_);
  }

  // The lines the command printed.
  std::vector<std::string> run(const Command& command) {
    // Clearing first leaves only this command's lines in the result; whatever was printed while
    // the session was being made is dropped by the first call. The result is a copy, so later
    // calls don't change it.
    lines_.clear();
    session_->execute(command);
    return lines_;
  }
  std::vector<std::string> tap(KeyCode code) { return run(Tap{.key = Key::of(code)}); }

  static void expect_in_order(const std::vector<std::string>& printed,
                              const std::vector<std::string>& wanted) {
    // Walks the output once, and `at` moves on when a line contains the next wanted text. Other
    // lines may come between, but one line meets at most one wanted text, and the order must hold:
    // with A and B wanted, B followed by A stops at 1 and fails.
    size_t at = 0;
    for (const std::string& line : printed)
      if (at < wanted.size() && line.find(wanted[at]) != std::string::npos)
        ++at;
    std::string all;
    for (const std::string& line : printed) all += line + "\n";
    EXPECT_EQ(at, wanted.size()) << "missing: " << (at < wanted.size() ? wanted[at] : "")
                                 << "\nprinted:\n"
                                 << all;
  }

  std::filesystem::path folder_;
  std::vector<std::string> lines_;
  std::unique_ptr<AppSession> session_;
};

TEST_F(LearnSoundsSession, EveryEntryIsReachedAndPlaysWhereItSays) {
  // The menu entry is reached from the bottom, third from the end, so adding an entry below it
  // breaks these steps.
  tap(KeyCode::End);
  tap(KeyCode::Up);
  tap(KeyCode::Up);
  expect_in_order(tap(KeyCode::Enter),
                  {R"(say! "Learn the sounds. Things and their sounds, 1 of 7")"});
  const auto groups = learn_groups();
  size_t reached = 0;
  for (uint32_t g = 0; g < groups.size(); ++g) {
    SCOPED_TRACE(std::string(groups[g].title));
    const std::vector<LearnLine> lines = learn_lines(g);
    for (uint32_t i = 0; i < lines.size(); ++i) {
      const LearnLine& line = lines[i];
      const std::string group(line.entry->group);
      SCOPED_TRACE(group);
      // Opening a group speaks its title before the first line, so only later lines can be matched
      // from their opening quote. The closing quote pins the total: "1 of 5" can't pass for "1 of
      // 50".
      const std::string said = (i == 0 ? std::string(groups[g].title) + ". " : "\"") +
                               learn_line_text(line) + ", " + std::to_string(i + 1) + " of " +
                               std::to_string(lines.size()) + "\"";
      // Enter opens the group and already plays its first line; Down moves to each later one.
      const std::vector<std::string> printed = tap(i == 0 ? KeyCode::Enter : KeyCode::Down);
      const std::string key = "learn " + group;
      switch (line.play) {
        case LearnPlay::Once:
          expect_in_order(
              printed, {said, "play " + group + " pan=0.00 vol=" + two_places(line.entry->volume) +
                                  " pitch=1.00 delay=0.25"});
          break;
        case LearnPlay::Loop:
          expect_in_order(printed, {said, "loop " + key + " " + group + " pan=0.00 vol=" +
                                              two_places(line.entry->volume) + " pitch=1.00"});
          break;
        case LearnPlay::Locator:
          expect_in_order(
              printed,
              {said, "loop " + key + " " + group + " pan=0.00 vol=" +
                         two_places(room_volume(line.entry->source, 1, false)) + " pitch=1.00"});
          break;
        case LearnPlay::WalkAround: {
          // The walk keeps three steps away throughout; only the place behind is softer.
          const std::string near = two_places(room_volume(line.entry->source, 3, false));
          const std::string behind = two_places(room_volume(line.entry->source, 3, true));
          const std::string around = "loop " + key + " around " + group;
          std::vector<std::string> walk = printed;
          // The key press prints the start of the walk and the Wait the rest. Both are joined
          // before matching, because run() forgets the earlier lines.
          for (const std::string& l : run(Wait{.seconds = 5.1})) walk.push_back(l);
          std::vector<std::string> wanted = {said,
                                             around + " pan=-0.50 vol=" + near + " pitch=1.00",
                                             around + " pan=0.00 vol=" + near + " pitch=1.00",
                                             around + " pan=0.50 vol=" + near + " pitch=1.00",
                                             around + " pan=0.00 vol=" + behind + " pitch=1.00",
                                             "loop-off " + key + " around"};
          // A boss is never up high.
          if (line.entry->source != LocatorSource::Boss)
            wanted.insert(wanted.end(), {"loop " + key + " around up high " + group +
                                             " pan=0.00 vol=" + near + " pitch=1.10",
                                         "loop-off " + key + " around up high"});
          expect_in_order(walk, wanted);
          break;
        }
      }
      ++reached;
    }
    // Back to the list of groups and on to the next one, ready for the Enter that opens it.
    tap(KeyCode::Escape);
    tap(KeyCode::Down);
  }
  // Without this, empty tables would pass, as the loops would check nothing.
  EXPECT_GT(reached, 228u);
}

}  // namespace
}  // namespace tinbrawl::sim
