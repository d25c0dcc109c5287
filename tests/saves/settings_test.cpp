/*
 * Checks the player's settings as text and as a file: settings_text and parse_settings convert
 * between a Settings and its lines, and save_settings and load_settings do so through Settings.txt
 * in a given folder. Reading reports no errors; a missing file, an unknown key or an odd value
 * gives the defaults instead. Saving does report failure, through WriteResult. The text has plain
 * newlines in memory and carriage returns before them on disk, and the reader takes both.
 */
#include "saves/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "saves/temp_folder.h"

namespace tinbrawl {
namespace {

namespace fs = std::filesystem;

// Starts from the defaults, so an expected value names only the setting that its line changes.
Settings with(void (*change)(Settings&)) {
  Settings s;
  change(s);
  return s;
}

TEST(SettingsFile, DefaultsAndTheirText) {
  const Settings defaults;
  EXPECT_FALSE(defaults.targeting_beep);
  EXPECT_TRUE(defaults.targeting_beep_easy);
  EXPECT_EQ(defaults.volume, 8u);
  EXPECT_TRUE(defaults.extra_speech);
  EXPECT_TRUE(defaults.check_for_updates);
  EXPECT_FALSE(defaults.headphones);
  EXPECT_FALSE(defaults.pause_when_left);
  EXPECT_EQ(settings_text(defaults),
            "Tinbrawl settings\ntargeting_beep=0\ntargeting_beep_easy=1\nvolume=8\n"
            "extra_speech=1\ncheck_for_updates=1\nheadphones=0\npause_when_left=0\n");
}

TEST(SettingsFile, ReadsEachKeyAsThePlayerMayHaveWrittenIt) {
  // A volume above 10 is lowered to 10, but one that does not fit 32 bits is unreadable and gives
  // the default: 4294967295 becomes 10 and 4294967296 becomes 8. Switches take exactly 0 or 1, so
  // "01" and "true" leave the default. Spaces and a trailing carriage return are ignored around
  // key and value, while the case of a key matters.
  const struct {
    const char* text;
    Settings expected;
  } cases[] = {
      {"volume=25", with([](Settings& s) { s.volume = 10; })},
      {"volume=10", with([](Settings& s) { s.volume = 10; })},
      {"volume=0", with([](Settings& s) { s.volume = 0; })},
      {"volume=-3", Settings{}},
      {"volume=loud", Settings{}},
      {"volume=", Settings{}},
      {"volume=4294967296", Settings{}},
      {"volume=4294967295", with([](Settings& s) { s.volume = 10; })},
      {"volume = 4 ", with([](Settings& s) { s.volume = 4; })},
      {"volume=+3", with([](Settings& s) { s.volume = 3; })},
      {"volume=3\r", with([](Settings& s) { s.volume = 3; })},
      {"Volume=3", Settings{}},
      {"targeting_beep=1", with([](Settings& s) { s.targeting_beep = true; })},
      {"targeting_beep= 1", with([](Settings& s) { s.targeting_beep = true; })},
      {"targeting_beep=true", Settings{}},
      {"targeting_beep=01", Settings{}},
      {"targeting_beep_easy=0", with([](Settings& s) { s.targeting_beep_easy = false; })},
      {"targeting_beep_easy=no", Settings{}},
      {"extra_speech=false", Settings{}},
      {"extra_speech=", Settings{}},
      {"extra_speech=0", with([](Settings& s) { s.extra_speech = false; })},
      {"check_for_updates=0", with([](Settings& s) { s.check_for_updates = false; })},
      {"check_for_updates=00", Settings{}},
      // Only a plain "1" turns the headphone mode on, so an odd value keeps the sound as it was.
      {"headphones=1", with([](Settings& s) { s.headphones = true; })},
      {"headphones = 1\r", with([](Settings& s) { s.headphones = true; })},
      {"headphones=on", Settings{}},
      {"headphones=", Settings{}},
      {"Headphones=1", Settings{}},
      // The pause is opt-in in the same way.
      {"pause_when_left=1", with([](Settings& s) { s.pause_when_left = true; })},
      {"pause_when_left = 1\r", with([](Settings& s) { s.pause_when_left = true; })},
      {"pause_when_left=yes", Settings{}},
      {"pause_when_left=", Settings{}},
      // The key ends at the first "=": this sets the key "extra_speech" to "=0".
      {"extra_speech==0", Settings{}},
      {"extra_speech", Settings{}},
      {"colour=0", Settings{}},
      {"Tinbrawl settings", Settings{}},
      {"", Settings{}},
  };
  // The quotes in the message make an empty text or a trailing space visible.
  for (const auto& c : cases) EXPECT_EQ(parse_settings(c.text), c.expected) << '"' << c.text << '"';
}

TEST(SettingsFile, TheLaterLineWinsAndABadVolumeSpoilsOnlyItself) {
  // Volume appears as 2 and then 9, and 9 stands. This is the reverse of the save body, where the
  // first line of a key counts.
  const Settings read = parse_settings(
      "Tinbrawl settings\r\nvolume=2\r\nextra_speech=0\r\nvolume=9\r\ntargeting_beep=1\r\n");
  EXPECT_EQ(read.volume, 9u);
  EXPECT_FALSE(read.extra_speech);
  EXPECT_TRUE(read.targeting_beep);

  // The bad later line does not fall back on the 3 before it: volume returns to its default of 8.
  const Settings spoiled = parse_settings("volume=3\nvolume=loud\ncheck_for_updates=0\n");
  EXPECT_EQ(spoiled.volume, 8u);
  EXPECT_FALSE(spoiled.check_for_updates);
}

TEST(SettingsFile, AFileFromBeforeTheHeadphoneModeKeepsItOff) {
  const Settings read = parse_settings(
      "Tinbrawl settings\r\ntargeting_beep=1\r\ntargeting_beep_easy=0\r\nvolume=3\r\n"
      "extra_speech=0\r\ncheck_for_updates=0\r\n");
  // The values follow the order of the fields in Settings, so a field inserted in the middle would
  // shift them. The last two are the switches that the text lacks.
  EXPECT_EQ(read, (Settings{true, false, 3, false, false, false, false}));
}

TEST(SettingsFile, AFileFromBeforeThePauseKeepsItOffAndTheRestAsWritten) {
  const Settings read = parse_settings(
      "Tinbrawl settings\r\ntargeting_beep=0\r\ntargeting_beep_easy=1\r\nvolume=5\r\n"
      "extra_speech=1\r\ncheck_for_updates=0\r\nheadphones=1\r\n");
  EXPECT_EQ(read, (Settings{false, true, 5, true, false, true, false}));
  // The new last line leaves every earlier line readable line by line, as before.
  Settings paused;
  paused.pause_when_left = true;
  const std::string text = settings_text(paused);
  // Pins the pause to the end of the text, right after headphones.
  EXPECT_TRUE(text.ends_with("\nheadphones=0\npause_when_left=1\n")) << text;
  EXPECT_EQ(parse_settings(text), paused);
}

TEST(SettingsFile, TextThatIsNotUtf8GivesTheDefaults) {
  // The byte FF cannot occur in UTF-8, and it costs the whole text, the good volume line before it
  // included.
  EXPECT_EQ(parse_settings("volume=2\nextra_speech=0\n\xFF\n"), Settings{});
  // UTF-8 elsewhere in the file is fine.
  EXPECT_EQ(parse_settings("caf\xC3\xA9\nvolume=2\n").volume, 2u);
}

TEST(SettingsFile, EveryValueSurvivesTheRoundTrip) {
  for (uint32_t volume = 0; volume <= MOST_VOLUME; ++volume) {
    // Six bits hold the six switches, so 64 values give each combination once per volume. For
    // example, flags 5 sets bits 0 and 2, which are targeting_beep and extra_speech.
    for (unsigned flags = 0; flags < 64; ++flags) {
      const Settings s{(flags & 1) != 0, (flags & 2) != 0,  volume,           (flags & 4) != 0,
                       (flags & 8) != 0, (flags & 16) != 0, (flags & 32) != 0};
      EXPECT_EQ(parse_settings(settings_text(s)), s);
    }
  }
}

TEST(SettingsFile, ANewStartWithoutTheFileHasTheDefaults) {
  TempFolder folder;
  EXPECT_EQ(load_settings(folder.path()), Settings{});
  EXPECT_EQ(load_settings(folder.path() / "missing folder"), Settings{});
  // A folder by the file's name exists but cannot be read as a file, and must count as no
  // settings.
  fs::create_directories(folder / "Settings.txt");
  EXPECT_EQ(load_settings(folder.path()), Settings{});
}

TEST(SettingsFile, SavingAndLoadingKeepTheVolumeAtZero) {
  TempFolder folder;
  // This folder does not exist yet; save_settings has to create it.
  const fs::path saves = folder.path() / "My saves";
  Settings settings;
  // Zero is a real volume and must not be taken for a missing one, which would load as 8.
  settings.volume = 0;
  settings.targeting_beep = true;
  ASSERT_EQ(save_settings(settings, saves), WriteResult::Written);
  EXPECT_EQ(read_bytes(saves / "Settings.txt"),
            "Tinbrawl settings\r\ntargeting_beep=1\r\ntargeting_beep_easy=1\r\nvolume=0\r\n"
            "extra_speech=1\r\ncheck_for_updates=1\r\nheadphones=0\r\npause_when_left=0\r\n");
  EXPECT_EQ(load_settings(saves), settings);

  // With the file gone the defaults return, so the values just loaded came from disk.
  fs::remove(saves / "Settings.txt");
  EXPECT_EQ(load_settings(saves), Settings{});
}

TEST(SettingsFile, AFolderThatCannotBeWrittenFailsAndKeepsTheOldFile) {
  TempFolder folder;
  Settings settings;
  settings.volume = 3;
  ASSERT_EQ(save_settings(settings, folder.path()), WriteResult::Written);
  // A folder with something in it blocks the name Settings.txt.new, where the new text would be
  // written first. The save must then fail with Settings.txt untouched, so the volume below is
  // still 3 and not 5.
  fs::create_directories(folder.path() / "Settings.txt.new" / "in the way");
  settings.volume = 5;
  EXPECT_EQ(save_settings(settings, folder.path()), WriteResult::Failed);
  EXPECT_EQ(load_settings(folder.path()).volume, 3u);

  // No file can be created beneath a plain file, so this save fails as well.
  write_bytes(folder / "blocked", "a file, not a folder");
  EXPECT_EQ(save_settings(settings, folder.path() / "blocked"), WriteResult::Failed);
}

}  // namespace
}  // namespace tinbrawl
