// The sounds.dat that the build makes with the sound-production tool, read by the game's loader.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>

#include "resources/sound_catalogue_text.h"
#include "sound/catalogue.h"
#include "sound/group_table.h"
#include "sound/sound_engine.h"

namespace tinbrawl {
namespace {

// The loader and the engine take the folder and look for sounds.dat inside it themselves, so the
// file name is cut off the path here.
const std::filesystem::path GAME_FOLDER = std::filesystem::path(TINBRAWL_SOUNDS_DAT).parent_path();

TEST(BuiltSoundPack, EveryCatalogueGroupLoadsWithRecordingsItCanPlay) {
  const GroupTable table = load_group_table(GAME_FOLDER);
  std::set<std::string_view> groups;
  for (const CatalogueLine& line : parse_catalogue(sound_catalogue_text())) {
    groups.insert(line.group);
  }
  // The set counts a group once however many catalogue lines name it. Equal sizes, together with
  // each name being found below, mean that the table holds exactly the catalogue's groups, with
  // none missing and none extra.
  EXPECT_EQ(table.size(), groups.size());
  for (const std::string_view group : groups) {
    SCOPED_TRACE(std::string(group));
    const auto found = table.find(group);
    ASSERT_NE(found, table.end());
    for (const SharedVariant& variant : found->second) {
      EXPECT_EQ(variant->sample_rate, 44100u);
      EXPECT_FALSE(variant->samples.empty());
    }
  }
}

TEST(BuiltSoundPack, AliasGroupsShareTheRecordingsOfTheirTargets) {
  const GroupTable table = load_group_table(GAME_FOLDER);
  const std::vector<SoundAlias> aliases = catalogue_aliases(sound_catalogue_text());
  ASSERT_FALSE(aliases.empty());
  for (const SoundAlias& alias : aliases) {
    SCOPED_TRACE(std::string(alias.group));
    ASSERT_TRUE(table.contains(alias.group));
    // SharedVariant compares as a pointer, so this passes only when both groups hold the very same
    // recordings in the same order; equal copies would fail.
    EXPECT_EQ(table.find(alias.group)->second, table.find(alias.target)->second);
  }
}

TEST(BuiltSoundPack, TheEngineReadsItFromTheGameFolder) {
  SoundEngine engine(GAME_FOLDER, 1.0f, std::make_unique<NullOutput>());
  engine.play({.group = "buy", .volume = 0.7f});
  ASSERT_EQ(engine.voices().size(), 1u);
  const std::vector<SharedVariant>& register_sounds = engine.groups().at("cash_register");
  // The catalogue makes buy an alias of cash_register, so the voice must hold one of that group's
  // recordings. Any of them passes, because the test does not fix which variant play picks.
  EXPECT_NE(std::find(register_sounds.begin(), register_sounds.end(), engine.voices()[0].variant),
            register_sounds.end());
}

// Why nothing can be heard, as the App is told to say it.
TEST(BuiltSoundPack, TheEngineKnowsWhyNothingCanBeHeard) {
  namespace fs = std::filesystem;
  const fs::path scratch =
      fs::temp_directory_path() / ("tinbrawl-silence-" + std::to_string(std::random_device()()));
  fs::remove_all(scratch);
  const fs::path none = scratch / "none";
  const fs::path junk = scratch / "junk";
  const fs::path folder = scratch / "folder";
  const fs::path empty = scratch / "empty";
  for (const fs::path& path : {none, junk, folder, empty}) fs::create_directories(path);
  std::ofstream(junk / "sounds.dat", std::ios::binary) << "not a sound file at all";
  std::ofstream(empty / "sounds.dat", std::ios::binary).flush();
  fs::create_directory(folder / "sounds.dat");  // cannot be read as a file
  const OutputConfig device{48000, 2, SampleFormat::Float32};
  // The fourth row fixes which reason wins: with neither file nor device the answer is
  // NoSoundsFile. Something that is there under the name but yields no sounds, even a file of no
  // bytes, counts as damaged, not as missing.
  const struct {
    const char* why;
    fs::path game_folder;
    std::optional<OutputConfig> device;
    SoundSilence silence;
  } cases[] = {
      {"sounds and a device", GAME_FOLDER, device, SoundSilence::None},
      {"no device", GAME_FOLDER, std::nullopt, SoundSilence::NoDevice},
      {"no sounds.dat", none, device, SoundSilence::NoSoundsFile},
      {"neither: the file first", none, std::nullopt, SoundSilence::NoSoundsFile},
      {"a damaged sounds.dat", junk, device, SoundSilence::DamagedSoundsFile},
      {"an empty one", empty, device, SoundSilence::DamagedSoundsFile},
      {"a folder in its place", folder, device, SoundSilence::DamagedSoundsFile},
  };
  for (const auto& c : cases) {
    const SoundEngine engine(c.game_folder, 1.0f, std::make_unique<CaptureOutput>(c.device));
    // EXPECT rather than ASSERT lets the remaining cases run, and the scratch folder is still
    // removed after a failure.
    EXPECT_EQ(engine.silence(), c.silence) << c.why;
  }
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace tinbrawl
