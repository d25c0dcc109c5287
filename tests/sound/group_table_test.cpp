/*
 * Checks how a sounds container becomes a table from group name to an ordered list of shared
 * recordings, with alias lines applied on top. Most tests pack entries in memory through
 * table_from and read the result back with rates_of, using the sample rate as a tag. The
 * GameFolder tests write a real sounds.dat and go through load_group_table instead. Those that
 * check standard error must first clear the record of problems already reported, since a problem
 * is printed only once.
 */
#include "sound/group_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "files/problem_report.h"
#include "sound/sounds_file.h"
#include "sound/wav.h"
#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

// A recording told apart by its sample rate.
Bytes tagged_wav(uint32_t tag) {
  // The samples are the same for every tag, so only the rate can tell two recordings apart.
  return constant_wav(4, 1000, tag);
}

// Keeps the table's order, so one comparison checks both which recordings a group has and how they
// are sorted. A missing group gives an empty list, so tests for absence ask contains instead.
std::vector<uint32_t> rates_of(const GroupTable& table, const std::string& group) {
  std::vector<uint32_t> rates;
  const auto found = table.find(group);
  if (found == table.end())
    return rates;
  for (const SharedVariant& v : found->second) rates.push_back(v->sample_rate);
  return rates;
}

// The container's bytes are gone once this returns, so the table must not point into them. With
// the default empty catalogue no aliases are made.
GroupTable table_from(const std::vector<NamedBlob>& entries, std::string_view catalogue = "") {
  Bytes file = sounds_dat(entries);
  return build_group_table(file, catalogue, sounds_seed());
}

TEST(GroupTable, VariantsAreOrderedByNumberNotByText) {
  const GroupTable table = table_from(
      {{"x_2.wav", tagged_wav(2)}, {"x_10.wav", tagged_wav(10)}, {"x_1.wav", tagged_wav(1)}});
  // Sorted as text, x_10 would come before x_2.
  EXPECT_EQ(rates_of(table, "x"), (std::vector<uint32_t>{1, 2, 10}));
}

TEST(GroupTable, EqualNumbersKeepTheirFileOrder) {
  const GroupTable table = table_from({{"x_01.wav", tagged_wav(1)},
                                       {"x_0.wav", tagged_wav(100)},
                                       {"x_+1.wav", tagged_wav(2)},
                                       {"x_1.wav", tagged_wav(3)}});
  // x_01, x_+1 and x_1 all count as number 1, so they stay in file order as 1, 2, 3, while x_0
  // moves ahead of them. The sort by number has to be stable for this.
  EXPECT_EQ(rates_of(table, "x"), (std::vector<uint32_t>{100, 1, 2, 3}));
}

TEST(GroupTable, GroupsAreSeparateAndCaseSensitive) {
  const GroupTable table = table_from({{"ab_1.wav", tagged_wav(1)},
                                       {"a_1.wav", tagged_wav(2)},
                                       {"A_1.wav", tagged_wav(3)},
                                       {"foot_step_3.wav", tagged_wav(4)},
                                       {"a_b.wav", tagged_wav(5)},
                                       {"a_1.WAV", tagged_wav(6)},
                                       {"a_+7.wav", tagged_wav(7)}});
  // The four are ab, a, A and foot_step, whose name is split at its last underscore. Tags 5 and 6
  // appear nowhere: a_b has no number, and the extension .WAV is not accepted in capitals.
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(rates_of(table, "ab"), std::vector<uint32_t>{1});
  EXPECT_EQ(rates_of(table, "a"), (std::vector<uint32_t>{2, 7}));
  EXPECT_EQ(rates_of(table, "A"), std::vector<uint32_t>{3});
  EXPECT_EQ(rates_of(table, "foot_step"), std::vector<uint32_t>{4});
}

TEST(GroupTable, ARecordingThatDoesNotDecodeIsLeftOut) {
  const GroupTable table =
      table_from({{"x_1.wav", tagged_wav(1)},
                  {"x_2.wav", {'n', 'o', 't', ' ', 'w', 'a', 'v'}},
                  {"x_3.wav", tagged_wav(3)},
                  {"broken_1.wav", {}},
                  {"empty_1.wav", riff_wave({{"fmt ", fmt_payload(1, 1, 9, 16)}, {"data", {}}})}});
  // A bad recording leaves no gap in its group, and a group with nothing else in it is not made at
  // all. A well-formed recording of no samples does decode, so empty stays.
  EXPECT_EQ(rates_of(table, "x"), (std::vector<uint32_t>{1, 3}));
  EXPECT_FALSE(table.contains("broken"));
  ASSERT_TRUE(table.contains("empty"));
  EXPECT_TRUE(table.at("empty").front()->samples.empty());
}

// Every recording of a file is decoded into one shared block; each must get exactly its own
// samples (lengths around the block's cache-line steps, every sample format, broken entries
// between them) and keep them after the table that held it is gone.
TEST(GroupTable, EveryRecordingKeepsItsOwnSamplesInTheSharedBlock) {
  std::vector<NamedBlob> entries;
  const auto ramp = [](size_t length, float scale) {
    std::vector<float> values(length);
    // Starts at one step rather than at 0, so no sample is zero and memory left unfilled cannot
    // pass for a right answer.
    for (size_t i = 0; i < length; ++i) values[i] = scale * static_cast<float>(i + 1);
    return values;
  };
  const auto ramp16 = [](size_t length, int16_t first) {
    std::vector<int16_t> values(length);
    // The sum is unsigned, so a negative start wraps and the cast brings it back. The longest
    // stereo ramp ends at -500 + 7 * 1999 = 13493, which still fits in 16 bits.
    for (size_t i = 0; i < length; ++i) values[i] = static_cast<int16_t>(first + 7 * i);
    return values;
  };
  for (const size_t length : {0, 1, 15, 16, 17, 33, 1000}) {
    const std::string n = std::to_string(length);
    entries.push_back({"mono_" + n + ".wav", pcm16_wav(ramp16(length, 1), 1, 8000)});
    entries.push_back({"stereo_" + n + ".wav", pcm16_wav(ramp16(2 * length, -500), 2, 11025)});
    entries.push_back({"float_" + n + ".wav", float_wav(ramp(length, 1e-3f), 1, 22050)});
    entries.push_back({"bad_" + n + ".wav", {'R', 'I', 'F', 'F'}});
  }
  entries.push_back({"bytes_1.wav", riff_wave({{"fmt ", fmt_payload(1, 1, 9, 8)},
                                               {"data", {0, 64, 128, 255, 7}}})});

  SharedVariant kept;
  {
    const GroupTable table = table_from(entries);
    EXPECT_FALSE(table.contains("bad"));
    for (const NamedBlob& entry : entries) {
      const std::optional<SoundVariant> alone = decode_wav(entry.data);
      if (!alone)
        continue;
      const std::optional<EntryName> name = parse_entry_name(entry.name);
      ASSERT_TRUE(name);
      const std::vector<SharedVariant>& variants = table.at(std::string(name->group));
      // Counts the decodable entries of the same group with a lower number, which is the place
      // this one should have in the table. For stereo_17 these are stereo_0, 1, 15 and 16, so the
      // index is 4.
      const auto same_number = [&](const NamedBlob& other) {
        return parse_entry_name(other.name)->group == name->group &&
               parse_entry_name(other.name)->number < name->number && decode_wav(other.data);
      };
      const auto index =
          static_cast<size_t>(std::count_if(entries.begin(), entries.end(), same_number));
      ASSERT_LT(index, variants.size()) << entry.name;
      EXPECT_EQ(variants[index]->sample_rate, alone->sample_rate) << entry.name;
      EXPECT_EQ(variants[index]->samples, alone->samples) << entry.name;
    }
    // The last variant has the highest number, stereo_1000. Holding it outside the inner scope
    // lets it outlive the table.
    kept = table.at("stereo").back();
  }
  // Each length adds four entries and 1000 is the seventh length, so its group of four starts at 4
  // * 6 = 24, and the stereo one is next, at 25.
  const std::optional<SoundVariant> alone = decode_wav(entries[4 * 6 + 1].data);
  ASSERT_TRUE(alone);
  EXPECT_EQ(kept->samples, alone->samples);
}

TEST(GroupTable, ADamagedFileGivesAnEmptyTableEvenWithAliases) {
  Bytes file = sounds_dat({{"a_1.wav", tagged_wav(1)}}, sounds_seed(), 10001);
  // The alias must not bring b into being when its target a was never loaded.
  EXPECT_TRUE(build_group_table(file, "b | =a", sounds_seed()).empty());
  Bytes empty_container = sounds_dat({});
  EXPECT_TRUE(build_group_table(empty_container, "b | =a", sounds_seed()).empty());
}

TEST(GroupTable, AnAliasReplacesAGroupFromTheFile) {
  const GroupTable table = table_from({{"buy_1.wav", tagged_wav(1)},
                                       {"cash_register_1.wav", tagged_wav(2)},
                                       {"cash_register_2.wav", tagged_wav(3)}},
                                      "buy | =cash_register\n");
  // The alias takes the place of the file's own buy group and does not add to it, so tag 1 is
  // gone.
  EXPECT_EQ(rates_of(table, "buy"), (std::vector<uint32_t>{2, 3}));
  // The alias shares the recordings; nothing is copied.
  EXPECT_EQ(table.at("buy")[0].get(), table.at("cash_register")[0].get());
}

TEST(GroupTable, AliasesSeeEarlierAliasesOnly) {
  const GroupTable table = table_from({{"a_1.wav", tagged_wav(1)}},
                                      "b | =a\n"
                                      "c | =b\n"
                                      "d | =e\n"
                                      "e | =a\n"
                                      "f | =missing\n");
  // Lines are applied from top to bottom: c finds b already made, but d asks for e one line too
  // early and is dropped. That leaves a, b, c and e.
  EXPECT_EQ(rates_of(table, "b"), std::vector<uint32_t>{1});
  EXPECT_EQ(rates_of(table, "c"), std::vector<uint32_t>{1});
  EXPECT_EQ(rates_of(table, "e"), std::vector<uint32_t>{1});
  EXPECT_FALSE(table.contains("d"));
  EXPECT_FALSE(table.contains("f"));
  EXPECT_EQ(table.size(), 4u);
}

// Gives each test its own folder, named after the test. It is cleared before use as well as after,
// so files left by an interrupted run cannot reach the loader.
class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() /
        ("tinbrawl-sound-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void write_sounds(const Bytes& bytes) {
    std::ofstream out(folder_ / "sounds.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path folder_;
};

TEST_F(GameFolder, LoadsSoundsDatWithTheBuiltInAliases) {
  write_sounds(sounds_dat({{"cash_register_1.wav", tagged_wav(5)}, {"buy_1.wav", tagged_wav(6)}}));
  const GroupTable table = load_group_table(folder_);
  // Tag 6 is lost because the built-in catalogue, used without being passed in, makes buy an alias
  // of cash_register.
  EXPECT_EQ(rates_of(table, "buy"), std::vector<uint32_t>{5});
  EXPECT_EQ(rates_of(table, "cash_register"), std::vector<uint32_t>{5});
}

TEST_F(GameFolder, AMissingFileGivesAnEmptyTableAndIsNamedOnceOnStandardError) {
  forget_reported_problems();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(load_group_table(folder_).empty());
  EXPECT_TRUE(load_group_table(folder_).empty());
  // A different folder adds no second line, so the message is held back by the kind of problem and
  // not by the path.
  EXPECT_TRUE(load_group_table(folder_ / "no such folder").empty());
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "Tinbrawl: every sound is silent: cannot read: " + (folder_ / "sounds.dat").string() + "\n");
}

TEST_F(GameFolder, AFileWithNothingToPlayIsNamedOnceOnStandardError) {
  write_sounds(Bytes(64, 0x5A));
  // An earlier test in the same process may already have reported this problem, which would leave
  // the captured text empty.
  forget_reported_problems();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(load_group_table(folder_).empty());
  EXPECT_TRUE(load_group_table(folder_).empty());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Tinbrawl: every sound is silent: no sound this game can play in: " +
                (folder_ / "sounds.dat").string() + "\n");
}

}  // namespace
}  // namespace tinbrawl
