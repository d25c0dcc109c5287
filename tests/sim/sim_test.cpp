#include <gtest/gtest.h>

#include <filesystem>

#include "sim/app_session.h"
#include "sim/options.h"
#include "sim/script.h"
#include "sim/transcript.h"

namespace tinbrawl::sim {
namespace {

TEST(SimScript, ReadsEveryCommandAndSkipsComments) {
  const Script script = parse_script(
      "# a comment\n"
      "press Up shift\n"
      "\n"
      "tap 7 ctrl   # trailing comment\n"
      "repeat Down\r\n"
      "release Control\n"
      "hold Left\n"
      "unhold Left\n"
      "wait 1.5\n"
      "focus-lost\n"
      "dump");
  ASSERT_FALSE(script.error) << script.error->message;
  ASSERT_EQ(script.lines.size(), 9u);
  const auto& press = std::get<Press>(script.lines[0].command);
  EXPECT_EQ(press.key, Key::of(KeyCode::Up));
  EXPECT_TRUE(press.shift);
  EXPECT_FALSE(press.ctrl);
  const auto& tap = std::get<Tap>(script.lines[1].command);
  EXPECT_EQ(tap.key, Key::of_digit(7));
  EXPECT_TRUE(tap.ctrl);
  EXPECT_EQ(script.lines[1].line_number, 4);
  EXPECT_TRUE(std::holds_alternative<Repeat>(script.lines[2].command));
  EXPECT_DOUBLE_EQ(std::get<Wait>(script.lines[6].command).seconds, 1.5);
  EXPECT_TRUE(std::holds_alternative<Dump>(script.lines[8].command));
}

TEST(SimScript, ReportsTheFirstBadLine) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"press Up\npress Shift\n", 2},
      {"wait\n", 1},
      {"wait -1\n", 1},
      {"tap a b\n", 1},
      {"jump\n", 1},
      {"release Up shift\n", 1},
      {"press A\n", 1},
      {"wait 1x\n", 1},
  };
  for (const auto& c : cases) {
    const Script script = parse_script(c.text);
    ASSERT_TRUE(script.error) << c.text;
    EXPECT_EQ(script.error->line_number, c.line) << c.text;
  }
}

TEST(SimScript, KeyNames) {
  EXPECT_EQ(parse_key("PageDown"), Key::of(KeyCode::PageDown));
  EXPECT_EQ(parse_key("F1"), Key::of(KeyCode::F1));
  EXPECT_EQ(parse_key("Comma"), Key::of(KeyCode::Comma));
  EXPECT_EQ(parse_key("Period"), Key::of(KeyCode::Period));
  EXPECT_FALSE(parse_key(","));
  EXPECT_EQ(parse_key("0"), Key::of_digit(0));
  EXPECT_EQ(parse_key("z"), Key::of_letter('z'));
  EXPECT_FALSE(parse_key("Z"));
  EXPECT_FALSE(parse_key("10"));
  EXPECT_FALSE(parse_key(""));
}

TEST(SimOptions, SeedsGamesAndErrors) {
  EXPECT_EQ(parse_seed("42"), 42u);
  EXPECT_EQ(parse_seed("0x2A"), 42u);
  EXPECT_EQ(parse_seed("18446744073709551615"), UINT64_MAX);
  EXPECT_FALSE(parse_seed("18446744073709551616"));
  EXPECT_FALSE(parse_seed("0x"));
  EXPECT_FALSE(parse_seed("-1"));

  const auto game = parse_start_game("Apple,INSANE");
  ASSERT_TRUE(game);
  EXPECT_EQ(game->computer, Computer::Apple);
  EXPECT_EQ(game->difficulty, Difficulty::Insane);
  EXPECT_FALSE(parse_start_game("amd"));
  EXPECT_FALSE(parse_start_game("amd,medium"));

  const auto parsed = parse_options(
      {"--seed", "0x10", "--game", "intel,easy", "--extra-speech", "off", "script.txt"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed));
  const Options& options = std::get<Options>(parsed);
  EXPECT_EQ(options.seed, 16u);
  EXPECT_EQ(options.extra_speech, false);
  EXPECT_EQ(options.script_path, "script.txt");

  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--seed"}, {"--extra-speech", "maybe"}, {"--fast"}, {"a", "b"}}) {
    EXPECT_TRUE(std::holds_alternative<OptionsError>(parse_options(bad))) << bad[0];
  }
}

TEST(SimTranscript, LinesAndEscapes) {
  EXPECT_EQ(say_line(62, Speak{"He said \"hi\" \\ bye", true, false}),
            "t=1.240 say! \"He said \\\"hi\\\" \\\\ bye\"");
  EXPECT_EQ(say_line(0, Speak{"Room 1 of 2, an office.", false, false}),
            "t=0.000 say \"Room 1 of 2, an office.\"");
  EXPECT_EQ(play_line(50, PlaySound{"loc_printer", -0.5, 0.7, 1.0, 0.0}),
            "t=1.000 play loc_printer pan=-0.50 vol=0.70 pitch=1.00 delay=0.00");
  EXPECT_EQ(play_line(1, PlaySound{"x", -0.0001, 0.08, 1.1, 0.25}),
            "t=0.020 play x pan=0.00 vol=0.08 pitch=1.10 delay=0.25");
  // 180000 ticks is an hour: still exact to the millisecond.
  EXPECT_EQ(time_stamp(180000), "t=3600.000");
  EXPECT_EQ(box_line(5, "Busted!"), "t=0.100 box \"Busted!\"");
}

// Each simulated run is a program run of its own: a second run in the same process numbers its
// floor items from 1 again, so its dump reads like the first.
TEST(SimSession, EveryRunNumbersItsFloorItemsFromOne) {
  const auto dump_of_a_new_game = [] {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "tinbrawl-sim-test-ids";
    fs::remove_all(folder);
    SessionOptions options;
    options.seed = 6;
    options.start_game = {{Computer::Amd, Difficulty::Normal}};
    options.saves_folder = folder / "My saves";
    std::string last;
    {
      AppSession session(options, [&last](const std::string& line) { last = line; });
      session.execute(Dump{});
    }
    fs::remove_all(folder);
    return last;
  };
  const std::string first = dump_of_a_new_game();
  EXPECT_NE(first.find(R"("items":[{"id":1,"kind":"Pins")"), std::string::npos) << first;
  EXPECT_EQ(dump_of_a_new_game(), first);
}

}  // namespace
}  // namespace tinbrawl::sim
