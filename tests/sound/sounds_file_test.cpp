/*
 * Checks how an entry name splits into group and number, and how a scrambled container is read
 * back. sounds_dat() builds a container in memory, on request with a false count or bytes after
 * the last entry, and read_sound_entries() opens it with a seed. A damaged container must give no
 * entries at all, even when the entries before the damage could be read.
 */
#include "sound/sounds_file.h"

#include <gtest/gtest.h>

#include <string>

#include "sound_fixtures.h"

namespace tinbrawl {
namespace {

// The file is passed by value, so each call reads its own copy. The names are copied into strings
// because that buffer is gone when the function returns.
std::vector<std::string> entry_names(Bytes file, uint64_t seed = sounds_seed()) {
  std::vector<std::string> names;
  for (const SoundEntry& e : read_sound_entries(file, seed)) names.emplace_back(e.name);
  return names;
}

TEST(SoundEntryName, SplitsGroupAndNumberAtTheLastUnderscore) {
  struct Case {
    std::string_view name;
    std::optional<std::string_view> group;
    uint32_t number = 0;
  };
  // 4294967295 is the largest uint32_t, so one more is refused, while leading zeros do not count
  // against the range. A single plus sign before the digits is accepted, a minus sign is not.
  const Case cases[] = {
      {"foot_step_3.wav", "foot_step", 3},
      {"a_+7.wav", "a", 7},
      {"x_10.wav", "x", 10},
      {"x_007.wav", "x", 7},
      {"x_0.wav", "x", 0},
      {"a__3.wav", "a_", 3},
      {"_5.wav", "", 5},
      {"a_4294967295.wav", "a", 4294967295u},
      {"a_00000000004294967295.wav", "a", 4294967295u},
      {"a_4294967296.wav", std::nullopt},
      {"a_b.wav", std::nullopt},
      {"a_-1.wav", std::nullopt},
      {"a_.wav", std::nullopt},
      {"a_+.wav", std::nullopt},
      {"a_++1.wav", std::nullopt},
      {"a_1.WAV", std::nullopt},
      {"a_1.wave", std::nullopt},
      {"a_1.wav ", std::nullopt},
      {"a_1 .wav", std::nullopt},
      {"a_0x1.wav", std::nullopt},
      {"a1.wav", std::nullopt},
      {"a_1.wav.wav", std::nullopt},
      {".wav", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const std::optional<EntryName> parsed = parse_entry_name(c.name);
    // A case without a group expects the name to be refused.
    ASSERT_EQ(parsed.has_value(), c.group.has_value());
    if (!parsed)
      continue;
    EXPECT_EQ(parsed->group, *c.group);
    EXPECT_EQ(parsed->number, c.number);
  }
}

TEST(SoundsContainer, ReadsEntriesInFileOrderAndIgnoresTrailingBytes) {
  // The nullopt leaves the written count at the true number of entries.
  const Bytes file = sounds_dat({{"b_1.wav", {1, 2, 3}}, {"notes.txt", {}}, {"a_1.wav", {9}}},
                                sounds_seed(), std::nullopt, Bytes{7, 7, 7});
  Bytes buffer = file;
  const std::vector<SoundEntry> entries = read_sound_entries(buffer, sounds_seed());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "b_1.wav");
  EXPECT_EQ(Bytes(entries[0].data.begin(), entries[0].data.end()), (Bytes{1, 2, 3}));
  EXPECT_EQ(entries[1].name, "notes.txt");
  EXPECT_TRUE(entries[1].data.empty());
  EXPECT_EQ(entries[2].name, "a_1.wav");
}

TEST(SoundsContainer, TheBodyIsScrambledWithTheBuildSeed) {
  const Bytes file = sounds_dat({{"a_1.wav", {1}}}, sounds_seed());
  // The name does not appear in the clear.
  const std::string text(file.begin(), file.end());
  EXPECT_EQ(text.find("a_1.wav"), std::string::npos);
  EXPECT_EQ(entry_names(file), std::vector<std::string>{"a_1.wav"});
  // Written with a seed that differs in one bit and read with the usual one, the file yields
  // nothing.
  EXPECT_TRUE(entry_names(sounds_dat({{"a_1.wav", {1}}}, sounds_seed() ^ 1)).empty());
}

TEST(SoundsContainer, DamageDiscardsTheWholeFile) {
  const Bytes one_entry = sounds_dat({{"a_1.wav", {1, 2}}});
  Bytes wrong_magic = one_entry;
  wrong_magic[7] = '2';
  Bytes cut_in_data = one_entry;
  cut_in_data.pop_back();
  Bytes cut_in_name = sounds_dat({{"a_1.wav", {}}});
  // Magic, count, name length, then 3 of the 7 name bytes.
  cut_in_name.resize(8 + 4 + 2 + 3);
  Bytes cut_in_length = sounds_dat({{"a_1.wav", {}}});
  // The whole name is there, but only 3 of the 4 bytes of the data length.
  cut_in_length.resize(8 + 4 + 2 + 7 + 3);
  struct Case {
    const char* name;
    Bytes file;
  };
  // In the UTF-8 cases, C3 opens a two-byte sequence but an underscore follows, C0 AF is a
  // two-byte spelling of a slash, and ED A0 80 would be U+D800. The first of them also has a good
  // entry ahead of the bad one, which must be lost too.
  const Case cases[] = {
      {"empty", {}},
      {"shorter than 12 bytes", Bytes(SOUNDS_MAGIC.begin(), SOUNDS_MAGIC.end())},
      {"wrong magic", wrong_magic},
      {"count 10001", sounds_dat({{"a_1.wav", {1}}}, sounds_seed(), 10001)},
      {"count larger than the entries", sounds_dat({{"a_1.wav", {1}}}, sounds_seed(), 2)},
      {"data cut short", cut_in_data},
      {"name cut short", cut_in_name},
      {"data length cut short", cut_in_length},
      {"bad UTF-8 in one name", sounds_dat({{"a_1.wav", {1}}, {"b\xC3_1.wav", {1}}})},
      {"overlong UTF-8", sounds_dat({{"\xC0\xAF_1.wav", {1}}})},
      {"UTF-16 surrogate", sounds_dat({{"\xED\xA0\x80_1.wav", {1}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(entry_names(c.file).empty());
  }
}

TEST(SoundsContainer, CountZeroAndTheLargestCountAreAccepted) {
  EXPECT_TRUE(entry_names(sounds_dat({})).empty());
  // The entries share one name, so duplicates must be kept apart.
  std::vector<NamedBlob> many(MAX_SOUND_ENTRIES, NamedBlob{"x_1.wav", {}});
  EXPECT_EQ(entry_names(sounds_dat(many)).size(), MAX_SOUND_ENTRIES);
}

TEST(SoundsContainer, AcceptsMultiByteUtf8Names) {
  EXPECT_EQ(
      entry_names(sounds_dat({{"gr\xC3\xBC\xC3\x9F_1.wav", {}}, {"\xF0\x9F\x94\x8A_2.wav", {}}})),
      (std::vector<std::string>{"gr\xC3\xBC\xC3\x9F_1.wav", "\xF0\x9F\x94\x8A_2.wav"}));
}

}  // namespace
}  // namespace tinbrawl
