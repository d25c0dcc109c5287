// The built sounds.dat, read back as the game would read it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sound/game_aliases.h"
#include "sound/scrambler.h"
#include "soundpack/pack_reader.h"
#include "things/bosses.h"
#include "things/pickups.h"
#include "things/rooms.h"
#include "things/thing_kinds.h"
#include "things/weapons.h"

namespace tinbrawl {
namespace {

using testing::PackEntry;
using testing::Wav16;

// Every sound group of the game, section by section, aliases included.
constexpr std::string_view kGroups[] = {
    // Moving and the player computer
    "step_carpet_louder",
    "step_linoleum",
    "step_tile_louder",
    "step_concrete",
    "step_wood",
    "turn",
    "wall_bump",
    "jump_takeoff",
    "jump_landing",
    "hit_close",
    "hit_thrown",
    "fan_whine",
    "overheated",
    "cooled_down",
    "status_cleared",
    "stunned",
    "lose_life",
    "turbo_steps",
    // Locators
    "loc_punch_cards",
    "loc_floppy525",
    "loc_memory_chip",
    "loc_joystick",
    "loc_cassette",
    "loc_printer",
    "loc_modem",
    "loc_floppy_drive",
    "loc_floppy35",
    "loc_ram_stick",
    "loc_ball_mouse",
    "loc_hard_drive",
    "loc_dialup_modem",
    "loc_sound_card",
    "loc_expansion_card",
    "loc_health",
    "loc_boost",
    "loc_protection",
    "loc_extra_life",
    "loc_money",
    "loc_ammo",
    // Smashing the parts
    "smash_punch_cards",
    "smash_floppy525",
    "smash_memory_chip",
    "smash_joystick",
    "smash_cassette",
    "smash_printer",
    "smash_modem",
    "smash_floppy_drive",
    "smash_floppy35",
    "smash_ram_stick",
    "smash_ball_mouse",
    "smash_hard_drive",
    "smash_dialup_modem",
    "smash_sound_card",
    "smash_expansion_card",
    // Hits that do not smash yet
    "hit_disc",
    "hit_paper",
    "hit_miss",
    // Things that run, hop or screech
    "chip_hop",
    "joystick_run",
    "cassette_screech",
    "dodge",
    "mouse_scurry",
    // Enemies that fight back
    "printer_attack",
    "modem_blast",
    "floppy_spit",
    "paper_flying",
    "disc_flying",
    "floppy_flying",
    "money_drop",
    "hd_grind",
    "hd_click",
    "dialup_blast",
    "soundcard_blast",
    // Bosses
    "boss1_own",
    "boss1_move",
    "boss2_own",
    "boss2_move",
    "boss3_own",
    "boss3_move",
    "boss4_own",
    "boss4_move",
    "boss5_own",
    "boss5_shield_up",
    "boss5_shield_down",
    "boss6_own",
    "boss6_move",
    "boss7_own",
    "boss7_move",
    "boss8_own",
    "boss8_move",
    "boss9_own",
    "boss9_move",
    "boss10_own",
    "boss10_move",
    "bomb_burst",
    "enemy_windup",
    "helpers_arrive",
    // Boss fights
    "last_room_cleared",
    "hidden_door",
    "boss_intro",
    "boss_ram",
    "boss_hit",
    "boss_angry",
    "boss_defeated",
    "boss_prize",
    "part_upgrade",
    // Weapons
    "swing_fists",
    "swing_power_cord",
    "swing_keyboard",
    "swing_mouse_cord",
    "swing_hammer",
    "swing_bat",
    "swing_crowbar",
    "swing_crt",
    "swing_sledge",
    "swing_magnet",
    "swing_lightning",
    "throw_cd",
    "throw_star",
    "throw_mouse",
    "shoot_screw",
    "throw_boomerang",
    "laser_fire",
    "toner_throw",
    "laser_hit",
    "toner_burst",
    "prize_surge",
    "prize_blue_screen",
    "prize_overclock",
    "prize_format",
    "hit_fists",
    "hit_power_cord",
    "hit_mouse_cord",
    "hit_hammer",
    "hit_bat",
    "hit_crowbar",
    "hit_crt",
    "hit_sledge",
    "hit_magnet",
    "hit_lightning",
    "hit_thrown_disc",
    "hit_thrown_mouse",
    "screw_hit",
    "boomerang_back",
    "weapon_switch",
    "out_of_ammo",
    "targeting_beep",
    // Pick-ups and boosts
    "pickup_air",
    "pickup_coolant",
    "pickup_antivirus",
    "pickup_restore",
    "pickup_power_supply",
    "pickup_turbo",
    "pickup_math",
    "pickup_paste",
    "pickup_surge",
    "pickup_firewall",
    "pickup_backup",
    "pickup_pins",
    "pickup_board",
    "pickup_discs",
    "pickup_screws",
    "pickup_toner",
    "pickup_laser",
    "use_air",
    "use_coolant",
    "use_antivirus",
    "use_restore",
    "use_power_supply",
    "use_turbo",
    "use_math",
    "use_paste",
    "use_surge",
    "use_firewall",
    "use_backup",
    "surge_blocks",
    "firewall_blocks",
    "wears_off",
    "nothing_to_use",
    // Rooms and background
    "amb_office",
    "amb_hallway",
    "amb_lab",
    "amb_closet",
    "amb_repair",
    "amb_attic",
    "amb_warehouse",
    "amb_store",
    "amb_bedroom",
    "amb_recycling",
    "thunder",
    "door_chime",
    "cash_register",
    "door_walk",
    "door_locator",
    "enter_room",
    // Menus and game messages
    "power_on",
    "menu_move",
    "menu_select",
    "menu_back",
    "pause",
    "resume",
    "quit",
    "pick_amd",
    "pick_intel",
    "pick_apple",
    "pick_difficulty",
    "level_start",
    "level_complete",
    "radar_ping",
    "radar_sweep",
    "inventory_open",
    "next_item",
    "points",
    "low_health",
    "enter_shop",
    "buy",
    "cannot_afford",
    "not_compatible",
    "save_paid",
    "auto_save",
    "replay",
    "game_over",
    "level_restart",
    "volume",
    "targeting_on",
    "targeting_off",
    "not_allowed",
    "announce",
};

// Groups with more than one source recording.
constexpr std::pair<std::string_view, size_t> kLineCounts[] = {
    {"step_carpet_louder", 9}, {"step_linoleum", 13}, {"step_concrete", 6},
    {"step_wood", 5},          {"thunder", 5},        {"boss_defeated", 7},
    {"screw_hit", 28},
};

// Groups the game plays as loops (locators, beds, boss motifs, projectiles, bombs, the fan,
// the turbo feet).
bool is_loop(std::string_view g) {
  // These names carry no prefix or suffix that marks a loop, so each is listed by hand:
  // door_locator begins with "door", not "loc_", and of the _move sounds just those of bosses 6, 8
  // and 9 count as loops. A new loop of this sort must be added here, and the total in
  // LoopsJoinTheirEndToTheirStartWithoutAClick raised with it.
  constexpr std::string_view others[] = {"door_locator", "fan_whine",   "turbo_steps",
                                         "paper_flying", "disc_flying", "floppy_flying",
                                         "boss6_move",   "boss8_move",  "boss9_move"};
  // Matches boss1_own as well as boss10_own, whatever the length of the number between. The size
  // is tested before the subtraction, so the position handed to substr cannot wrap below zero.
  const bool boss_own =
      g.substr(0, 4) == "boss" && g.size() > 4 && g.substr(g.size() - 4) == "_own";
  return g.substr(0, 4) == "loc_" || g.substr(0, 4) == "amb_" || boss_own ||
         std::find(std::begin(others), std::end(others), g) != std::end(others);
}

// The group that g borrows its sounds from, or an empty view when g is no alias; callers use
// emptiness as the test for "has recordings of its own". One step only: a target that is itself an
// alias is not followed further.
std::string_view alias_target(std::string_view g) {
  for (const auto& [alias, target] : GAME_ALIASES) {
    if (alias == g)
      return target;
  }
  return {};
}

// The container in three forms: raw bytes for the repeat-run comparison, entries for names and
// numbering, and parsed recordings by group for the tests that measure sound.
struct Pack {
  std::vector<uint8_t> bytes;
  std::vector<PackEntry> entries;
  std::map<std::string, std::vector<Wav16>> groups;  // variants in entry order
};

// Read and parsed once, at the first call, and shared by the tests as a constant. A container that
// can't be read or isn't well-formed yields empty vectors instead of stopping here, so
// ContainerReadsBack is the test that reports it plainly.
const Pack& built_pack() {
  static const Pack pack = [] {
    Pack p;
    p.bytes = testing::read_bytes(TINBRAWL_SOUNDS_DAT).value_or(std::vector<uint8_t>{});
    // read_pack takes its bytes by value, so p.bytes stays whole for the comparison with a second
    // run. The seed has to be the one the container was written with.
    p.entries = testing::read_pack(p.bytes, sounds_seed()).value_or(std::vector<PackEntry>{});
    for (const PackEntry& e : p.entries) {
      // A recording that does not parse still takes its place as an empty Wav16, so variant counts
      // and positions stay true to the entries. EveryRecordingIs16Bit44100HzMonoPcm parses the
      // data again to name such an entry.
      p.groups[e.group].push_back(testing::parse_wav16(e.data).value_or(Wav16{}));
    }
    return p;
  }();
  return pack;
}

// The variants a group plays with once the aliases are applied.
const std::vector<Wav16>* variants_of(std::string_view group) {
  const std::string_view target = alias_target(group);
  // A name that is no alias is looked up as it stands. The pointer returned leads into the static
  // pack, so it stays valid for the whole run; it is null when the group has no entry.
  const auto it = built_pack().groups.find(std::string(target.empty() ? group : target));
  return it == built_pack().groups.end() ? nullptr : &it->second;
}

int peak_of(const std::vector<int16_t>& s) {
  int p = 0;
  // Widened to int before abs, because the magnitude of -32768 is 32768, which an int16_t cannot
  // hold. No samples give a peak of 0.
  for (int16_t x : s) p = std::max(p, std::abs(static_cast<int>(x)));
  return p;
}

TEST(SoundPack, ContainerReadsBack) {
  // Fatal checks, as the loop below would pass without testing a thing on an empty pack.
  ASSERT_FALSE(built_pack().bytes.empty()) << "no sounds.dat at " << TINBRAWL_SOUNDS_DAT;
  ASSERT_FALSE(built_pack().entries.empty());
  for (const PackEntry& e : built_pack().entries) {
    EXPECT_FALSE(e.group.empty()) << e.name;
    EXPECT_GE(e.number, 1u) << e.name;
  }
}

TEST(SoundPack, EveryGroupHasANonSilentVariantAfterAliases) {
  // Guards the list itself: adding or removing a group has to change this count too, so a line
  // lost by accident is noticed.
  EXPECT_EQ(std::size(kGroups), 228u);
  for (std::string_view g : kGroups) {
    const std::vector<Wav16>* v = variants_of(g);
    ASSERT_NE(v, nullptr) << g;
    // One audible variant is enough for the group. A peak of 300 out of 32768 is about -41 dBFS,
    // so bare noise or near silence does not pass as a sound.
    const bool audible =
        std::any_of(v->begin(), v->end(), [](const Wav16& w) { return peak_of(w.samples) > 300; });
    EXPECT_TRUE(audible) << g;
  }
}

TEST(SoundPack, HoldsOnlyTheGameGroupsAndNoRecordingsOfAliases) {
  // The reverse of the previous test: that one goes from the list to the pack, this one from the
  // pack to the list, so a misspelt group in the container is caught here.
  const std::set<std::string_view> known(std::begin(kGroups), std::end(kGroups));
  for (const auto& [group, variants] : built_pack().groups) {
    EXPECT_TRUE(known.count(group)) << group << " is not a group of the game";
    // variants_of always goes to the target of an alias, so recordings stored under the alias's
    // own name would never be reached.
    EXPECT_TRUE(alias_target(group).empty()) << group << " is an alias; its own files are dead";
  }
}

TEST(SoundPack, GroupsHaveTheirNumberOfRecordings) {
  for (std::string_view g : kGroups) {
    if (!alias_target(g).empty())
      continue;
    // One recording is the rule; kLineCounts holds the exceptions, so thunder expects 5 and a
    // group missing from that table expects 1. Aliases were skipped above because they have no
    // entries to count.
    size_t expected = 1;
    for (const auto& [group, count] : kLineCounts) {
      if (group == g)
        expected = count;
    }
    const auto it = built_pack().groups.find(std::string(g));
    ASSERT_NE(it, built_pack().groups.end()) << g;
    // The number here depends on how many steps the cutter finds in the recording, not on the
    // number of catalogue lines, so only a lower bound is fixed.
    if (g == "step_tile_louder") {
      EXPECT_GE(it->second.size(), 4u) << "one walk cut into single steps";
    } else {
      EXPECT_EQ(it->second.size(), expected) << g;
    }
  }
}

TEST(SoundPack, EntriesAreNumberedFromOneInOrder) {
  // Keeps the last number seen for each group separately, so entries of different groups may be
  // interleaved in the file.
  std::map<std::string, uint32_t> last;
  for (const PackEntry& e : built_pack().entries) {
    EXPECT_EQ(e.name, e.group + "_" + std::to_string(e.number) + ".wav");
    // A group not met before starts at 0 in the map, which makes 1 the only number accepted first.
    // After thunder_1.wav the next thunder entry must be 2; a gap, a repeat or a swapped pair
    // fails.
    EXPECT_EQ(e.number, last[e.group] + 1) << e.name;
    last[e.group] = e.number;
  }
}

TEST(SoundPack, EveryRecordingIs16Bit44100HzMonoPcm) {
  for (const PackEntry& e : built_pack().entries) {
    // Parsed from the entry and not taken from built_pack().groups, where a failed parse has
    // already been replaced by an empty recording and its cause would be blurred.
    const std::optional<Wav16> w = testing::parse_wav16(e.data);
    ASSERT_TRUE(w) << e.name;
    EXPECT_EQ(w->format, 1) << e.name;
    EXPECT_EQ(w->channels, 1) << e.name;
    EXPECT_EQ(w->rate, 44100u) << e.name;
    EXPECT_EQ(w->bits, 16) << e.name;
    EXPECT_FALSE(w->samples.empty()) << e.name;
  }
}

TEST(SoundPack, NothingClipsAndPeaksStayBelowMinusOneDbfs) {
  const int limit = static_cast<int>(32768.0 * std::pow(10.0, -1.0 / 20.0));  // 29204
  for (const auto& [group, variants] : built_pack().groups) {
    for (size_t i = 0; i < variants.size(); ++i) {
      // The limit itself is excluded, so 29203 is the highest peak that passes. Variants are
      // reported from 1, like the numbers in the entry names.
      EXPECT_LT(peak_of(variants[i].samples), limit) << group << " variant " << i + 1;
    }
  }
}

// Checks the measuring tool before the pack is judged by it: the limit of 3.0 used for real loops
// lies between the two bounds proved here.
TEST(SoundPack, SeamDetectorTellsAClickFromASmoothLoop) {
  std::vector<int16_t> smooth(4410), clicky(4410);
  for (size_t i = 0; i < smooth.size(); ++i) {
    // Ten whole cycles: the last sample is about -114 and the first is 0, an ordinary step of the
    // wave. Against an RMS step of about 81 that gives a ratio near 1.4.
    smooth[i] = static_cast<int16_t>(
        8000.0 * std::sin(2.0 * 3.14159265358979 * 10.0 * static_cast<double>(i) / 4410.0));
    // With 10.3 cycles the end falls near the top of the wave, at about 7,600, and the jump back
    // to 0 is some 90 times the RMS step of about 83.
    clicky[i] = static_cast<int16_t>(
        8000.0 * std::sin(2.0 * 3.14159265358979 * 10.3 * static_cast<double>(i) / 4410.0));
  }
  EXPECT_LT(testing::loop_seam_ratio(smooth), 2.0);
  EXPECT_GT(testing::loop_seam_ratio(clicky), 4.0);
}

TEST(SoundPack, LoopsJoinTheirEndToTheirStartWithoutAClick) {
  size_t loops = 0;
  for (std::string_view g : kGroups) {
    // Aliases are left out because their target is measured under its own name, and counting them
    // would spoil the total below.
    if (!is_loop(g) || !alias_target(g).empty())
      continue;
    const std::vector<Wav16>* v = variants_of(g);
    ASSERT_NE(v, nullptr) << g;
    ++loops;
    // Looping sounds play their first variant.
    EXPECT_LT(testing::loop_seam_ratio(v->front().samples), 3.0) << g;
  }
  // Locators, beds, boss motifs and the names listed in is_loop, 47 in all. kGroups has 21 "loc_"
  // names and 10 "amb_" names, so these figures leave room for one alias among the former and two
  // among the latter. Without the count, a broken is_loop would let the test pass by checking
  // nothing.
  EXPECT_EQ(loops, 20u + 8u + 10u + 9u);
}

TEST(SoundPack, NoTwoRecordingsAreTheSame) {
  // Keyed by the samples, not by the bytes of the file, so two copies that differ only in their
  // header would still be found. Only exact equality counts; one differing sample makes a
  // recording new.
  std::map<std::vector<int16_t>, std::string> seen;
  for (const PackEntry& e : built_pack().entries) {
    const std::optional<Wav16> w = testing::parse_wav16(e.data);
    ASSERT_TRUE(w);
    // emplace leaves an existing key alone, so on a repeat it->second is still the name of the
    // entry that came first.
    const auto [it, fresh] = seen.emplace(w->samples, e.name);
    EXPECT_TRUE(fresh) << e.name << " repeats " << it->second;
  }
}

TEST(SoundPack, LocatorsShareOneLoudnessAndBedsStaySofter) {
  // The loudness stands first in the pair so that the sort below orders by it; the name is there
  // for the failure message.
  std::vector<std::pair<double, std::string_view>> loudness;
  for (std::string_view g : kGroups) {
    if (g.substr(0, 4) != "loc_" || !alias_target(g).empty())
      continue;
    loudness.emplace_back(testing::loop_loudness_db(variants_of(g)->front().samples), g);
  }
  ASSERT_EQ(loudness.size(), 20u);
  std::vector<std::pair<double, std::string_view>> sorted = loudness;
  std::sort(sorted.begin(), sorted.end());
  // With 20 values this is index 10, the upper of the two middle ones. A median keeps one locator
  // that is far off from shifting the reference for all the others.
  const double median = sorted[sorted.size() / 2].first;
  for (const auto& [db, g] : loudness) EXPECT_NEAR(db, median, 2.0) << g;
  for (std::string_view g : kGroups) {
    if (g.substr(0, 4) != "amb_")
      continue;
    // Aliased beds are measured too, through their target. A locator may lie as low as 2 dB under
    // the median and a bed must be more than 4 dB under it, so even the softest permitted locator
    // stays over 2 dB above every bed.
    EXPECT_LT(testing::loop_loudness_db(variants_of(g)->front().samples), median - 4.0) << g;
  }
}

TEST(SoundPack, MenuSoundsAreShortImmediateAndQuieterThanBlasts) {
  constexpr std::string_view menu[] = {"menu_move", "menu_select",  "menu_back",     "volume",
                                       "next_item", "targeting_on", "targeting_off", "not_allowed"};
  constexpr std::string_view blasts[] = {"smash_printer", "smash_modem",  "smash_floppy_drive",
                                         "modem_blast",   "dialup_blast", "soundcard_blast",
                                         "toner_burst",   "boss_ram",     "boss_defeated"};
  // A floor far below real sounds, so that the first menu sound replaces it. The menu loop has to
  // finish before the blasts are compared, as they are held against the loudest menu sound of all.
  double loudest_menu = -200.0;
  for (std::string_view g : menu) {
    const std::vector<int16_t>& s = variants_of(g)->front().samples;
    // 13,230 samples at 44,100 Hz.
    EXPECT_LE(s.size(), 44100u * 3 / 10) << g << " lasts more than 0.3 s";
    const int p = peak_of(s);
    // The first sample that reaches a quarter of the peak, 12 dB below it; with a peak of 8000
    // that is 2000. It may come no later than index 220, so a sound with silence or a slow swell
    // at its start fails even when it is short.
    const auto first_loud =
        std::find_if(s.begin(), s.end(), [&](int16_t x) { return std::abs(x) * 4 >= p; });
    EXPECT_LE(first_loud - s.begin(), 44100 / 200) << g << " takes more than 5 ms to sound";
    loudest_menu = std::max(loudest_menu, testing::loudest_moment_db(s));
  }
  for (std::string_view g : blasts) {
    // Every variant of a blast must pass, so a single soft take of boss_defeated fails the group.
    // A margin of 6 dB is about twice the amplitude.
    for (const Wav16& w : *variants_of(g)) {
      EXPECT_GT(testing::loudest_moment_db(w.samples), loudest_menu + 6.0) << g;
    }
  }
}

TEST(SoundPack, FootstepVariantsDifferInLengthOrShape) {
  for (const auto& step : FOOTSTEP_TABLE) {
    const std::vector<Wav16>* v = variants_of(step.group);
    ASSERT_NE(v, nullptr) << step.group;
    ASSERT_GE(v->size(), 2u) << step.group;
    std::set<size_t> lengths;
    std::set<int> peaks;
    for (const Wav16& w : *v) {
      lengths.insert(w.samples.size());
      // Peaks are compared in bins of 64, so a trifling difference does not count as variety:
      // 12800 and 12850 both fall into bin 200.
      peaks.insert(peak_of(w.samples) / 64);
      EXPECT_LT(w.samples.size(), 44100u / 2) << step.group << ": a step is short";
    }
    // Distinct lengths and distinct peak bins are added together. Four variants of one length need
    // three different bins, since 1 + 3 reaches 4; four identical ones give 1 + 1 and fail.
    EXPECT_GE(lengths.size() + peaks.size(), v->size()) << step.group;
  }
}

TEST(SoundPack, EveryGroupTheGameTablesNameIsThere) {
  // Collects the names from the game's own tables instead of kGroups, so a sound renamed in a
  // table but not in the catalogue is noticed.
  std::vector<std::string_view> named;
  for (const auto& k : THING_KINDS) {
    named.push_back(k.locator);
    named.push_back(k.smash_sound);
    // This is the one field that may be empty here. The other names are added unconditionally, so
    // an empty one among them would be looked up as a group and fail.
    if (!k.behaviour_sound.empty())
      named.push_back(k.behaviour_sound);
  }
  for (const auto& w : WEAPONS) {
    named.push_back(w.swing_sound);
    named.push_back(w.hit_sound);
  }
  for (const auto& p : PICKUPS) {
    named.push_back(p.pickup_sound);
    named.push_back(p.use_sound);
  }
  for (const auto& b : BOSSES) named.push_back(b.locator);
  for (const auto& r : ROOM_KINDS) named.push_back(r.ambience);
  for (std::string_view g : named) EXPECT_NE(variants_of(g), nullptr) << g;
}

TEST(SoundPack, ASecondRunOfTheToolGivesTheSameBytes) {
  // Named after this build tree, so that two trees testing at once do not meet.
  const std::filesystem::path again =
      std::filesystem::temp_directory_path() /
      ("tinbrawl_soundpack_again_" +
       std::to_string(std::hash<std::string_view>{}(TINBRAWL_SOUNDS_DAT)) + ".dat");
  // The paths are quoted so that the shell keeps a directory with spaces in one piece.
  const std::string command = std::string("\"") + TINBRAWL_SOUNDPACK_TOOL + "\" --catalogue \"" +
                              TINBRAWL_SOUND_CATALOGUE + "\" --output \"" + again.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::optional<std::vector<uint8_t>> bytes = testing::read_bytes(again.string());
  // Removed before the checks that follow, so a mismatch leaves no file behind in the temporary
  // directory.
  std::filesystem::remove(again);
  ASSERT_TRUE(bytes);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would try to print both containers when they
  // differ.
  EXPECT_TRUE(*bytes == built_pack().bytes);
}

}  // namespace
}  // namespace tinbrawl
