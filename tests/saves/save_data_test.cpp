/*
 * Checks saves as text and as data: body_text writes a SaveData as key=value lines, parse_body
 * gives the SaveData back or nullopt, and strikes_of reads the strikes by themselves. Most tests
 * start from SAMPLE_BODY and sample_save(), one save as text and as data, and swap a single line
 * through sample_with so that one key decides the result. The later tests copy values between a
 * Game and a SaveData with save_data_from and apply_save_data. Strikes are passed to body_text as
 * a separate argument, and a bad strikes line leaves the rest of the body readable.
 */
#include "saves/save_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/game.h"
#include "saves/sample_save.h"

namespace tinbrawl {
namespace {

// The sample body with one line replaced (or removed, when `line` is empty).
std::string sample_with(std::string_view key, std::string_view line) {
  // The key has to be in the sample: a failed search leaves start at npos, and replace then throws
  // std::out_of_range. The search is not tied to the start of a line, so "health=" also matches
  // inside "top_health=".
  std::string body = SAMPLE_BODY;
  const size_t start = body.find(std::string(key) + "=");
  // One past the newline, so that a removed line leaves no blank one behind. For money=420 that is
  // ten characters, the newline included.
  const size_t end = body.find('\n', start) + 1;
  body.replace(start, end - start, line.empty() ? std::string() : std::string(line) + "\n");
  return body;
}

// The sample is the text for zero strikes, and passing 2 may change the strikes line alone.
TEST(SaveBody, TextOfTheSample) {
  EXPECT_EQ(body_text(sample_save(), 0), SAMPLE_BODY);
  EXPECT_EQ(body_text(sample_save(), 2), sample_with("strikes", "strikes=2"));
}

TEST(SaveBody, NegativeNumbersAndEveryWeaponName) {
  SaveData data = sample_save();
  data.money = -5;
  data.ammo[5] = -1;
  data.weapons.clear();
  // Casting each index puts every weapon in the list once, in enum order. A larger WEAPON_COUNT or
  // a changed name therefore needs a new expected line below.
  for (size_t i = 0; i < WEAPON_COUNT; ++i) data.weapons.push_back(static_cast<Weapon>(i));
  const std::string text = body_text(data, 0);
  // The newlines on both sides make the whole line match, so money=-50 could not pass for
  // money=-5.
  EXPECT_NE(text.find("\nmoney=-5\n"), std::string::npos);
  EXPECT_NE(text.find("\nammo=15,25,0,0,0,-1\n"), std::string::npos);
  EXPECT_NE(text.find("\nweapons=Fists,PowerCord,Keyboard,MouseCord,Hammer,Bat,Crowbar,Crt,"
                      "Sledge,Magnet,Lightning,Cds,Stars,Mice,Screws,Laser,Toner,Boomerang\n"),
            std::string::npos);
  EXPECT_EQ(parse_body(text), data);
}

TEST(SaveBody, EveryFieldReadsBackAtTheEdgesOfItsRange) {
  SaveData data;
  data.level_done = UINT32_MAX;
  data.money = INT64_MIN;
  data.points = INT64_MAX;
  data.lives = -1;
  data.health = 1;
  data.top_health = 0;
  data.ammo = {INT64_MAX, INT64_MIN, 1, -1, 0, 2};
  data.carried = {INT64_MIN, 1, 2, 3, 4, 5, 6, 7, 8, INT64_MAX};
  data.prizes = {INT64_MAX, -2, 0, INT64_MIN};
  // The list keeps its order and its duplicates; parsing must neither sort nor merge the weapons.
  data.weapons = {Weapon::Boomerang, Weapon::Fists, Weapon::Boomerang};
  data.upgrades = {3, 0, 1, 2, 3};
  data.power_supplies_used = UINT32_MAX;
  data.bosses_beaten = 0;
  // Tries each difficulty with each computer, and a strike count of 1 that must not disturb the
  // comparison.
  for (size_t d = 0; d < DIFFICULTY_COUNT; ++d) {
    for (size_t c = 0; c < COMPUTER_COUNT; ++c) {
      data.difficulty = static_cast<Difficulty>(d);
      data.computer = static_cast<Computer>(c);
      EXPECT_EQ(parse_body(body_text(data, 1)), data) << body_text(data, 1);
    }
  }
}

TEST(SaveBody, ParsesTheSampleBack) {
  EXPECT_EQ(parse_body(SAMPLE_BODY), sample_save());
}

TEST(SaveBody, ReadsTheValuesThatPlayersAndOlderVersionsWrite) {
  // The lambdas capture nothing, so they convert to plain function pointers. Each expected save
  // differs from the sample only in what its lambda sets.
  const auto changed = [](void (*change)(SaveData&)) {
    SaveData data = sample_save();
    change(data);
    return data;
  };
  // Spaces around list items and a leading plus are accepted. An ammo line may hold four counts
  // instead of six and still gives the sample's ammo here, while a missing version or unreadable
  // strikes change nothing.
  const struct {
    const char* key;
    const char* line;
    SaveData expected;
  } cases[] = {
      {"ammo", "ammo=15,25,0,0", sample_save()},
      {"ammo", "ammo= 1 , 2 ,3,4,5,6 ", changed([](SaveData& d) { d.ammo = {1, 2, 3, 4, 5, 6}; })},
      {"money", "money=+7", changed([](SaveData& d) { d.money = 7; })},
      {"money", "money=-7", changed([](SaveData& d) { d.money = -7; })},
      {"level_done", "level_done=+4", changed([](SaveData& d) { d.level_done = 4; })},
      {"weapons", "weapons= Fists , Cds", changed([](SaveData& d) {
         d.weapons = {Weapon::Fists, Weapon::Cds};
       })},
      {"upgrades", "upgrades=3,3,3,3,3", changed([](SaveData& d) {
         d.upgrades = {3, 3, 3, 3, 3};
       })},
      {"bosses_beaten", "bosses_beaten=4294967295",
       changed([](SaveData& d) { d.bosses_beaten = 4294967295u; })},
      {"version", "", sample_save()},
      {"strikes", "strikes=oops", sample_save()},
  };
  for (const auto& c : cases) {
    const std::string body = sample_with(c.key, c.line);
    EXPECT_EQ(parse_body(body), c.expected) << c.line;
  }
}

TEST(SaveBody, TheFirstLineOfAKeyCounts) {
  // The sample ends with a newline, so the added text forms a line of its own and the earlier 420
  // stands.
  EXPECT_EQ(parse_body(std::string(SAMPLE_BODY) + "money=5\n")->money, 420);
  EXPECT_EQ(parse_body("money=5\n" + std::string(SAMPLE_BODY))->money, 5);
  // A longer key or a space before the key is another line altogether.
  EXPECT_EQ(parse_body("moneybags=5\n money=6\n" + std::string(SAMPLE_BODY))->money, 420);
}

TEST(SaveBody, AnythingElseFailsTheWholeBody) {
  // Names must match in case, and numbers must fit their type: 4294967296 is one above UINT32_MAX
  // and 9223372036854775808 one above INT64_MAX. A finished level is at least 1, and each upgrade
  // count lies from 0 to 3. Lists need their exact length, as with carried, where nine and eleven
  // counts fail around the ten that pass.
  const struct {
    const char* key;
    const char* line;
  } cases[] = {
      {"difficulty", "difficulty=normal"},
      {"difficulty", "difficulty=Nightmare"},
      {"difficulty", ""},
      {"computer", "computer=IBM"},
      {"level_done", "level_done=0"},
      {"level_done", "level_done=-1"},
      {"level_done", "level_done=4294967296"},
      {"money", "money="},
      {"money", "money=lots"},
      {"money", "money=9223372036854775808"},
      {"points", ""},
      {"lives", "lives=3.5"},
      {"health", "health=1 00"},
      {"top_health", ""},
      {"ammo", "ammo=15,25,0,0,0"},
      {"ammo", "ammo=15,25,0,0,0,0,0"},
      {"ammo", "ammo=15,25,0"},
      {"ammo", "ammo=15,,0,0"},
      {"carried", "carried=2,0,1,0,0,0,0,0,0"},
      {"carried", "carried=2,0,1,0,0,0,0,0,0,0,0"},
      {"prizes", "prizes=3,0,0,0,0"},
      {"prizes", "prizes="},
      {"weapons", "weapons="},
      {"weapons", "weapons=Fists,Spoon"},
      {"weapons", "weapons=fists"},
      {"weapons", "weapons=Fists,"},
      {"upgrades", "upgrades=0,0,4,0,0"},
      {"upgrades", "upgrades=0,0,-1,0,0"},
      {"upgrades", "upgrades=0,0,1,0"},
      {"power_supplies_used", "power_supplies_used=-1"},
      {"power_supplies_used", ""},
      {"bosses_beaten", "bosses_beaten=x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_body(sample_with(c.key, c.line)), std::nullopt) << c.key << ": " << c.line;
  EXPECT_EQ(parse_body(""), std::nullopt);
}

TEST(SaveBody, StrikesReadUpToThree) {
  // Unlike the other keys, strikes always give a number. A missing or unreadable value counts as 0
  // and anything above 3 as 3. So 255 is read and cut to 3, while 256 is out of range and gives 0.
  const struct {
    const char* line;
    uint8_t strikes;
  } cases[] = {
      {"strikes=0", 0},  {"strikes=2", 2},   {"strikes=+1", 1},
      {"strikes=7", 3},  {"strikes=255", 3}, {"strikes=256", 0},
      {"strikes=-1", 0}, {"strikes=", 0},    {"strikes= 2 ", 2},
      {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(strikes_of(sample_with("strikes", c.line)), c.strikes) << c.line;
}

TEST(SaveBody, TakenFromAGameBetweenLevels) {
  // Fields that are easily mixed up get different values, such as money 12 and points 34, so that
  // a swapped copy would show.
  Game game;
  game.difficulty = Difficulty::Hard;
  game.computer = Computer::Apple;
  game.level = 7;
  game.money = 12;
  game.points = 34;
  game.lives = 2;
  game.health = 90;
  game.top_health = 150;
  game.ammo = {1, 2, 3, 4, 5, 6};
  game.carried = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  game.prizes = {4, 3, 2, 1};
  game.weapons = {Weapon::Fists, Weapon::PowerCord, Weapon::Lightning};
  game.upgrades = {1, 2, 3, 0, 1};
  game.power_supplies_used = 2;
  game.bosses_beaten = 7;

  const SaveData data = save_data_from(game);
  EXPECT_EQ(data.difficulty, Difficulty::Hard);
  EXPECT_EQ(data.computer, Computer::Apple);
  EXPECT_EQ(data.level_done, 7u);
  EXPECT_EQ(data.money, 12);
  EXPECT_EQ(data.points, 34);
  EXPECT_EQ(data.lives, 2);
  EXPECT_EQ(data.health, 90);
  EXPECT_EQ(data.top_health, 150);
  EXPECT_EQ(data.ammo, game.ammo);
  EXPECT_EQ(data.carried, game.carried);
  EXPECT_EQ(data.prizes, game.prizes);
  EXPECT_EQ(data.weapons, game.weapons);
  // The outer parentheses keep the commas of the template and the braces from splitting the
  // macro's arguments.
  EXPECT_EQ(data.upgrades, (std::array<uint32_t, UPGRADE_KIND_COUNT>{1, 2, 3, 0, 1}));
  EXPECT_EQ(data.power_supplies_used, 2u);
  EXPECT_EQ(data.bosses_beaten, 7u);
  EXPECT_EQ(parse_body(body_text(data, 0)), data);
}

TEST(SaveBody, UpgradeCountsBeyondTheLimitAreSavedAtTheLimit) {
  Game game;
  game.weapons = {Weapon::Fists};
  // Both 4 and UINT32_MAX come out as 3. Without that cut parse_body would refuse the save, as it
  // does for an upgrade count of 4.
  game.upgrades = {4, 3, 0, UINT32_MAX, 1};
  const SaveData data = save_data_from(game);
  EXPECT_EQ(data.upgrades, (std::array<uint32_t, UPGRADE_KIND_COUNT>{3, 3, 0, 3, 1}));
  EXPECT_EQ(parse_body(body_text(data, 0)), data);
}

TEST(SaveBody, AppliedToANewGameItTakesThePossessionsAndTheLevel) {
  Game game;
  // Set by hand to the sample's difficulty and computer, because the last comparison builds a save
  // from this game and needs them equal.
  game.difficulty = Difficulty::Normal;
  game.computer = Computer::Intel;
  game.weapons = {Weapon::Fists, Weapon::PowerCord};
  const SaveData data = sample_save();
  apply_save_data(data, game);
  EXPECT_EQ(game.level, 3u);
  EXPECT_EQ(game.money, 420);
  EXPECT_EQ(game.points, 1875);
  EXPECT_EQ(game.lives, 3);
  EXPECT_EQ(game.health, 100);
  EXPECT_EQ(game.top_health, 110);
  EXPECT_EQ(game.ammo, data.ammo);
  EXPECT_EQ(game.carried, data.carried);
  EXPECT_EQ(game.prizes, data.prizes);
  EXPECT_EQ(game.weapons, data.weapons);
  EXPECT_EQ(game.upgrades, (std::array<uint32_t, UPGRADE_KIND_COUNT>{0, 0, 1, 0, 0}));
  EXPECT_EQ(game.bosses_beaten, 3u);
  // Comparing whole saves also covers what is not checked singly above, such as
  // power_supplies_used.
  EXPECT_EQ(save_data_from(game), data);
}

TEST(SaveBody, ALoadedGameAlwaysHasFistsAndPowerCordFirstWhenMissing) {
  // Missing basics go to the front, and weapons already in the list keep their places. With both
  // missing, Fists comes before PowerCord; with only PowerCord missing, it lands ahead of a saved
  // Fists. A list that holds both stays untouched, even with Cds first.
  const struct {
    std::vector<Weapon> saved;
    std::vector<Weapon> loaded;
  } cases[] = {
      {{Weapon::PowerCord, Weapon::Hammer}, {Weapon::Fists, Weapon::PowerCord, Weapon::Hammer}},
      {{Weapon::Hammer, Weapon::PowerCord, Weapon::Cds},
       {Weapon::Fists, Weapon::Hammer, Weapon::PowerCord, Weapon::Cds}},
      {{Weapon::Hammer, Weapon::Cds},
       {Weapon::Fists, Weapon::PowerCord, Weapon::Hammer, Weapon::Cds}},
      {{Weapon::Fists, Weapon::Hammer}, {Weapon::PowerCord, Weapon::Fists, Weapon::Hammer}},
      {{Weapon::Cds, Weapon::PowerCord, Weapon::Fists},
       {Weapon::Cds, Weapon::PowerCord, Weapon::Fists}},
  };
  for (const auto& c : cases) {
    SaveData data = sample_save();
    data.weapons = c.saved;
    Game game;
    apply_save_data(data, game);
    EXPECT_EQ(game.weapons, c.loaded);
  }
}

}  // namespace
}  // namespace tinbrawl
