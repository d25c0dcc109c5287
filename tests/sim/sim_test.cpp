/*
 * Checks the parts of the simulator one by one, mostly without starting the game: script text and
 * option words are parsed into typed values, and speech, sounds and loops are turned into
 * transcript lines that must match to the character. The loop tests feed one LoopTranscript a
 * series of updates, and since it remembers what it printed, each expected result depends on the
 * calls before it. Number formatting is compared with printf over a wide set of values. The last
 * test runs two whole sessions in one process and compares their dumps.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "sim/app_session.h"
#include "sim/options.h"
#include "sim/script.h"
#include "sim/transcript.h"

namespace tinbrawl::sim {
namespace {

// The text has eleven lines, of which one is a comment and one is blank, so nine commands remain.
// It also mixes in a trailing comment, a "\r\n" ending and a last line without a newline.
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
  // Fatal, because the indexes below would run past the end of a shorter list.
  ASSERT_EQ(script.lines.size(), 9u);
  const auto& press = std::get<Press>(script.lines[0].command);
  EXPECT_EQ(press.key, Key::of(KeyCode::Up));
  EXPECT_TRUE(press.shift);
  EXPECT_FALSE(press.ctrl);
  const auto& tap = std::get<Tap>(script.lines[1].command);
  EXPECT_EQ(tap.key, Key::of_digit(7));
  EXPECT_TRUE(tap.ctrl);
  EXPECT_EQ(script.lines[1].line_number, 4);
  // This line ended in "\r\n"; the key is only recognised if the '\r' does not stay attached to
  // "Down".
  EXPECT_TRUE(std::holds_alternative<Repeat>(script.lines[2].command));
  EXPECT_DOUBLE_EQ(std::get<Wait>(script.lines[6].command).seconds, 1.5);
  EXPECT_TRUE(std::holds_alternative<Dump>(script.lines[8].command));
}

TEST(SimScript, ReportsTheFirstBadLine) {
  // Each text breaks one rule: a modifier used as the key, a missing or negative time, a second
  // word that is no modifier, an unknown command, a modifier after release, a capital letter as
  // key, and characters left over after a number. The first case has a good line before the bad
  // one, which shows that the number reported is that of the bad line.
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

// Names are matched exactly. Letters are lower case only, punctuation goes by its name and not its
// character, and a digit key is a single digit, so "10" is refused and not read as 1.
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
  // Hexadecimal needs the 0x prefix: 2 * 16 + 10 = 42.
  EXPECT_EQ(parse_seed("0x2A"), 42u);
  EXPECT_EQ(parse_seed("18446744073709551615"), UINT64_MAX);
  // One above the largest 64-bit value must be refused; wrapping round would quietly give seed 0.
  EXPECT_FALSE(parse_seed("18446744073709551616"));
  EXPECT_FALSE(parse_seed("0x"));
  EXPECT_FALSE(parse_seed("-1"));

  // Case does not matter in either word, but both words are needed and each must be a known name.
  const auto game = parse_start_game("Apple,INSANE");
  ASSERT_TRUE(game);
  EXPECT_EQ(game->computer, Computer::Apple);
  EXPECT_EQ(game->difficulty, Difficulty::Insane);
  EXPECT_FALSE(parse_start_game("amd"));
  EXPECT_FALSE(parse_start_game("amd,medium"));

  // The list starts with the first option, without a program name. The one word that belongs to no
  // option becomes the script path.
  const auto parsed = parse_options(
      {"--seed", "0x10", "--game", "intel,easy", "--extra-speech", "off", "script.txt"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed));
  const Options& options = std::get<Options>(parsed);
  EXPECT_EQ(options.seed, 16u);
  EXPECT_EQ(options.extra_speech, false);
  EXPECT_EQ(options.script_path, "script.txt");

  // The options above do not name --silent, so this is the default.
  EXPECT_EQ(options.sound_silence, SoundSilence::None);
  const struct {
    const char* word;
    SoundSilence silence;
  } silences[] = {{"no-sounds-file", SoundSilence::NoSoundsFile},
                  {"damaged-sounds-file", SoundSilence::DamagedSoundsFile},
                  {"no-device", SoundSilence::NoDevice}};
  for (const auto& c : silences) {
    const auto silent = parse_options({"--silent", c.word});
    ASSERT_TRUE(std::holds_alternative<Options>(silent)) << c.word;
    EXPECT_EQ(std::get<Options>(silent).sound_silence, c.silence) << c.word;
  }

  // Covers options without their value, values outside the known words, an unknown option and two
  // script paths. Only the first list spells out its type, which is enough to settle the type of
  // the others. Each has at least one word, as the message reads bad[0].
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--seed"},
                                              {"--extra-speech", "maybe"},
                                              {"--fast"},
                                              {"a", "b"},
                                              {"--silent", ""},
                                              {"--silent", "loud"},
                                              {"--silent"}}) {
    EXPECT_TRUE(std::holds_alternative<OptionsError>(parse_options(bad))) << bad[0];
  }
}

TEST(SimTranscript, LinesAndEscapes) {
  // A tick is 20 ms, so 62 ticks print as 1.240. The '!' marks speech that interrupts, and quotes
  // and backslashes in the text are escaped so that the closing quote stays unambiguous.
  EXPECT_EQ(say_line(62, Speak{.text = "He said \"hi\" \\ bye", .interrupt = Interrupt::Yes}),
            "t=1.240 say! \"He said \\\"hi\\\" \\\\ bye\"");
  EXPECT_EQ(say_line(0, Speak{.text = "Room 1 of 2, an office."}),
            "t=0.000 say \"Room 1 of 2, an office.\"");
  EXPECT_EQ(play_line(50, PlaySound{"loc_printer", -0.5, 0.7, 1.0, 0.0}),
            "t=1.000 play loc_printer pan=-0.50 vol=0.70 pitch=1.00 delay=0.00");
  // A tiny negative pan must print as 0.00, without the minus sign that plain rounding would
  // leave.
  EXPECT_EQ(play_line(1, PlaySound{"x", -0.0001, 0.08, 1.1, 0.25}),
            "t=0.020 play x pan=0.00 vol=0.08 pitch=1.10 delay=0.25");
  // 180000 ticks is an hour: still exact to the millisecond.
  EXPECT_EQ(time_stamp(180000), "t=3600.000");
  EXPECT_EQ(box_line(5, "Busted!"), "t=0.100 box \"Busted!\"");
}

// The updates share one LoopTranscript and must stay in this order: each is compared with what the
// earlier ones left sounding.
TEST(SimTranscript, LoopLinesTellWhatChanged) {
  using Lines = std::vector<std::string>;
  const auto loop = [](std::string key, std::string group, float pan, float volume,
                       float pitch = 1.0f) {
    return LoopRequest{std::move(key), std::move(group), pan, volume, pitch};
  };
  LoopTranscript loops;
  EXPECT_EQ(loops.update(0, {}), Lines{});
  EXPECT_EQ(loops.update(1, {loop("ambience", "amb_office", 0.0f, 0.3f),
                             loop("thing 3", "loc_printer", -0.5f, 0.7f, 1.1f)}),
            (Lines{"t=0.020 loop ambience amb_office pan=0.00 vol=0.30 pitch=1.00",
                   "t=0.020 loop thing 3 loc_printer pan=-0.50 vol=0.70 pitch=1.10"}));
  // Unchanged, or changed below the printed precision: nothing.
  EXPECT_EQ(loops.update(2, {loop("ambience", "amb_office", -0.0001f, 0.3f),
                             loop("thing 3", "loc_printer", -0.5012f, 0.7032f, 1.1f)}),
            Lines{});
  // Stops first, in the old order; then starts and changes in the new order. A changed group
  // is a new loop.
  EXPECT_EQ(loops.update(3, {loop("door 0", "door_locator", 1.0f, 0.1f),
                             loop("thing 3", "loc_printer", -0.5f, 0.7f, 1.0f),
                             loop("ambience", "amb_warehouse", 0.0f, 0.3f)}),
            (Lines{"t=0.060 loop-off ambience",
                   "t=0.060 loop door 0 door_locator pan=1.00 "
                   "vol=0.10 pitch=1.00",
                   "t=0.060 loop thing 3 loc_printer pan=-0.50 vol=0.70 pitch=1.00",
                   "t=0.060 loop ambience amb_warehouse pan=0.00 vol=0.30 pitch=1.00"}));
  // A key asked for twice: its sounding group stays when any request names it, and the last
  // request's numbers win; a new key starts with its first request's group.
  EXPECT_EQ(
      loops.update(
          4,
          {loop("door 0", "loc_ram", 0.0f, 0.5f), loop("door 0", "door_locator", 0.25f, 0.2f),
           loop("thing 3", "loc_printer", -0.5f, 0.7f), loop("thing 3", "loc_modem", -0.5f, 0.7f),
           loop("ambience", "amb_warehouse", 0.0f, 0.3f), loop("shot 9", "cd_fly", 0.0f, 0.3f),
           loop("shot 9", "usb_fly", 0.75f, 0.4f)}),
      (Lines{"t=0.080 loop door 0 door_locator pan=0.25 vol=0.20 pitch=1.00",
             "t=0.080 loop shot 9 cd_fly pan=0.75 vol=0.40 pitch=1.00"}));
  // "thing 3" was already asked for with loc_modem in the last update, but loc_printer was asked
  // for too and kept sounding. Now only loc_modem is left, so the old loop stops and a new one
  // starts, although pan, volume and pitch are the same.
  EXPECT_EQ(loops.update(5, {loop("thing 3", "loc_modem", -0.5f, 0.7f)}),
            (Lines{"t=0.100 loop-off door 0", "t=0.100 loop-off thing 3",
                   "t=0.100 loop-off ambience", "t=0.100 loop-off shot 9",
                   "t=0.100 loop thing 3 loc_modem pan=-0.50 vol=0.70 pitch=1.00"}));
  EXPECT_EQ(loops.update(6, {}), Lines{"t=0.120 loop-off thing 3"});
}

// Frame after frame with the same loops, as in most of play: a line comes exactly when the printed
// numbers move away from the ones printed last, however many small steps led there.
TEST(SimTranscript, SteadyLoopsPrintWhenThePrintedNumbersChange) {
  using Lines = std::vector<std::string>;
  // The ambience never changes, so after the first update any line about it would be an error;
  // only "thing 7" varies.
  const auto frame = [](float pan, float volume, float pitch = 1.0f) {
    return std::vector<LoopRequest>{
        LoopRequest{.key = "ambience", .group = "amb_lab", .pan = 0.0f, .volume = 0.3f},
        LoopRequest{
            .key = "thing 7", .group = "loc_modem", .pan = pan, .volume = volume, .pitch = pitch}};
  };
  LoopTranscript loops;
  EXPECT_EQ(loops.update(0, frame(-0.5f, 0.25f)),
            (Lines{"t=0.000 loop ambience amb_lab pan=0.00 vol=0.30 pitch=1.00",
                   "t=0.000 loop thing 7 loc_modem pan=-0.50 vol=0.25 pitch=1.00"}));
  // Rows are consecutive frames and cannot be reordered. From -0.5049 to -0.5051 the pan moves by
  // just 0.0002, yet the print goes from -0.50 to -0.51, so the comparison has to be between
  // rounded numbers and not between raw steps.
  const struct {
    float pan;
    float volume;
    float pitch;
    Lines lines;
  } frames[] = {
      {-0.5f, 0.25f, 1.0f, {}},
      // Steps below the printed precision, each from the last, add up to one that shows.
      {-0.503f, 0.25f, 1.0f, {}},
      {-0.5049f, 0.2549f, 1.0f, {}},
      {-0.5051f, 0.2549f, 1.0f, {"t=0.080 loop thing 7 loc_modem pan=-0.51 vol=0.25 pitch=1.00"}},
      {-0.5051f, 0.2549f, 1.0f, {}},
      // Back to the numbers of before: they differ from the last printed, so they show again.
      {-0.5f, 0.25f, 1.0f, {"t=0.120 loop thing 7 loc_modem pan=-0.50 vol=0.25 pitch=1.00"}},
      {-0.5f, 0.25f, 1.1f, {"t=0.140 loop thing 7 loc_modem pan=-0.50 vol=0.25 pitch=1.10"}},
      // Towards zero from below: nothing shows once it rounds to zero, not even "-0.00".
      {-0.004f, 0.25f, 1.1f, {"t=0.160 loop thing 7 loc_modem pan=0.00 vol=0.25 pitch=1.10"}},
      {0.0f, 0.25f, 1.1f, {}},
      {-0.0f, 0.25f, 1.1f, {}},
  };
  // Tick 0 went to the update above, so the first row is tick 1 and the fourth, at 4 * 20 ms,
  // carries t=0.080.
  uint64_t ticks = 1;
  for (const auto& f : frames) {
    EXPECT_EQ(loops.update(ticks, frame(f.pan, f.volume, f.pitch)), f.lines) << "tick " << ticks;
    ++ticks;
  }
}

// The lines print numbers without printf, which must give printf's digits all the same: ties to
// even, values beyond a float's exact hundredths, huge and odd values.
TEST(SimTranscript, HundredthsAreWhatPrintfPrints) {
  // The reference result. printf alone would write -0.004 as "-0.00", so values that round to zero
  // are made a plain 0.0 first. The bounds are exclusive: 0.005 and -0.005 themselves go to
  // printf, and so does NaN, for which both comparisons are false.
  const auto printf_hundredths = [](double v) {
    if (v > -0.005 && v < 0.005)
      v = 0.0;
    // Room for the longest value: 1e300 has 301 digits before the point, and then come the point,
    // two decimals and the terminator.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return std::string(buffer);
  };
  // Binary fractions such as 0.125 and 0.375 are true ties and go to the even digit, 0.12 and
  // 0.38. Decimal ones such as 1.005 only look like ties: the stored double lies slightly below,
  // so it prints 1.00.
  std::vector<double> values = {static_cast<float>(1e13),
                                1e12f,
                                0.0,
                                -0.0,
                                0.005,
                                -0.005,
                                0.015,
                                0.125,
                                -0.125,
                                0.375,
                                2.5,
                                1.005,
                                0.045,
                                -0.045,
                                0.995,
                                -0.995,
                                99.995,
                                1e14,
                                -1e14,
                                1e15,
                                3e38,
                                -3e38,
                                1e300,
                                0.1 + 0.2,
                                1.0 / 3,
                                1e-40,
                                -1e-40,
                                0.7,
                                0.35,
                                1.1,
                                0.0049999,
                                -0.0050001,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // Every k/8 is an exact tie at the third decimal; the floats around each hundredth, and a spread
  // of float bit patterns over the range of pans, volumes and pitches.
  for (int k = -200; k <= 200; ++k) values.push_back(k / 8.0);
  // Covers -10.00 to 10.00. The first step adds the hundredth itself, the next two its nearest
  // float neighbours on both sides, where a careless conversion would slip to the wrong digit.
  for (int k = -1000; k <= 1000; ++k) {
    const float hundredth = static_cast<float>(k) / 100.0f;
    float up = hundredth;
    float down = hundredth;
    for (int step = 0; step < 3; ++step) {
      values.push_back(up);
      values.push_back(down);
      up = std::nextafter(up, 100.0f);
      down = std::nextafter(down, -100.0f);
    }
  }
  // For positive floats a larger bit pattern means a larger value, so counting up in the bits
  // walks from 1e-6 to 20. A stride of 4099 gives about 2046 samples for each doubling, and being
  // odd it varies the lowest bits as well.
  for (uint32_t bits = std::bit_cast<uint32_t>(1e-6f); bits < std::bit_cast<uint32_t>(20.0f);
       bits += 4099) {
    values.push_back(std::bit_cast<float>(bits));
    values.push_back(-std::bit_cast<float>(bits));
  }
  for (const double v : values) {
    std::string ours;
    // The function appends, so the string has to start empty for each value.
    append_hundredths(ours, v);
    // Stops at the first mismatch and shows the value in hexadecimal, which is exact where decimal
    // digits could hide the difference.
    ASSERT_EQ(ours, printf_hundredths(v)) << std::hexfloat << v;
  }
}

// Each simulated run is a program run of its own: a second run in the same process numbers its
// floor items from 1 again, so its dump reads like the first.
TEST(SimSession, EveryRunNumbersItsFloorItemsFromOne) {
  // Plays a new game with fixed seed, computer and difficulty, and returns the last line printed,
  // which after the Dump command is the dump. With the same inputs, two calls can differ only
  // through state that outlived the first session.
  const auto dump_of_a_new_game = [] {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "tinbrawl-sim-test-ids";
    // The folder name is fixed, so remains of an interrupted earlier run are cleared first.
    fs::remove_all(folder);
    SessionOptions options;
    options.seed = 6;
    options.start_game = {{Computer::Amd, Difficulty::Normal}};
    options.saves_folder = folder / "My saves";
    std::string last;
    {
      // The inner block destroys the session before its folder is removed and before the next call
      // starts another, so the two sessions never overlap.
      AppSession session(options, [&last](const std::string& line) { last = line; });
      session.execute(Dump{});
    }
    fs::remove_all(folder);
    return last;
  };
  const std::string first = dump_of_a_new_game();
  // Comparing the dumps alone would not show where the numbering starts: two runs that both began
  // at 5 would still be equal.
  EXPECT_NE(first.find(R"("items":[{"id":1,"kind":"Pins")"), std::string::npos) << first;
  EXPECT_EQ(dump_of_a_new_game(), first);
}

}  // namespace
}  // namespace tinbrawl::sim
