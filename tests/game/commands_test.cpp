/*
 * Checks what keys and letter commands do during play, both through key_down, which looks at the
 * game's state and sorts the keys, and through command, which takes a letter directly. A test sets
 * up a small room, sends a key or letter, and compares the changed fields and the sounds and
 * speech gathered in game.outputs. Outputs pile up until they are cleared, so a test that sends
 * several commands clears them in between wherever it expects a single speech. Coordinates grow to
 * the north and east, and spoken distances count steps along both axes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::boss_at;
using testing_support::find_sound;
using testing_support::item_at;
using testing_support::room_game;
using testing_support::sounds;
using testing_support::speeches;
using testing_support::spoken;
using testing_support::thing_at;

// A 9 by 9 office, the player in the middle (4, 4) facing north; a printer in a corner keeps
// the room uncleared.
Game office() {
  Game game = room_game(9, 9, 4, 4);
  game.level = 3;
  game.current_room().kind = RoomKind::Office;
  return game;
}

// The one speech, which must interrupt.
std::string said(const Game& game) {
  // With no speech or several, the count itself is returned in angle brackets. It matches no
  // expected words, so the caller's comparison fails and shows how many there were.
  const std::vector<Speak> all = speeches(game);
  if (all.size() != 1)
    return "<" + std::to_string(all.size()) + " speeches>";
  EXPECT_EQ(all[0].interrupt, Interrupt::Yes) << all[0].text;
  EXPECT_FALSE(all[0].extra) << all[0].text;
  return all[0].text;
}

// Also requires the sound to be centred and at normal pitch, as fits feedback that has no place in
// the room. The ASSERT leaves only this helper; the calling test goes on.
void expect_sound(const Game& game, const std::string& group, double volume) {
  const PlaySound* p = find_sound(game, group);
  ASSERT_NE(p, nullptr) << group;
  EXPECT_DOUBLE_EQ(p->volume, volume);
  EXPECT_DOUBLE_EQ(p->pan, 0.0);
  EXPECT_DOUBLE_EQ(p->pitch, 1.0);
}

// Takes the game by value, so the caller's game keeps its state and outputs, and one setup can
// serve many commands. Whatever the command changes is lost with the copy. A test that needs the
// changes or the sounds has to call command itself.
std::string command_words(Game game, char letter, bool shift = false) {
  game.outputs.clear();
  game.command(letter, {.shift = shift});
  return said(game);
}

// --- Key dispatch ---

TEST(KeyDown, ShiftArrowsTurnWithoutStepping) {
  Game game = office();
  // A direction already held, to show that turning neither replaces it nor adds to it.
  game.held_directions = {Direction::East};
  game.key_down(Key::of(KeyCode::Left), {.shift = true});
  EXPECT_EQ(game.facing, Direction::West);
  EXPECT_EQ(game.x, 4);
  EXPECT_EQ(game.y, 4);
  EXPECT_EQ(game.held_directions, std::vector<Direction>{Direction::East});
  expect_sound(game, "turn", 0.6);
  EXPECT_EQ(said(game), "west");

  // Already facing that way: the name again, without the sound.
  game.outputs.clear();
  game.key_down(Key::of(KeyCode::Left), {.shift = true});
  EXPECT_TRUE(sounds(game).empty());
  EXPECT_EQ(said(game), "west");

  const struct {
    KeyCode key;
    Direction direction;
    const char* name;
  } cases[] = {{KeyCode::Up, Direction::North, "north"},
               {KeyCode::Down, Direction::South, "south"},
               {KeyCode::Right, Direction::East, "east"}};
  for (const auto& c : cases) {
    game.outputs.clear();
    game.key_down(Key::of(c.key), {.shift = true});
    EXPECT_EQ(game.facing, c.direction);
    EXPECT_EQ(said(game), c.name);
  }
}

TEST(KeyDown, ArrowsWalk) {
  Game game = office();
  // A plain arrow does three things at once: it turns the player, takes a step from x 4 to 5, and
  // records the direction as held.
  game.key_down(Key::of(KeyCode::Right), {});
  EXPECT_EQ(game.x, 5);
  EXPECT_EQ(game.facing, Direction::East);
  EXPECT_EQ(game.held_directions, std::vector<Direction>{Direction::East});
}

TEST(KeyDown, ControlAttacksAndHolds) {
  Game game = office();
  game.key_down(Key::of(KeyCode::Control), {});
  EXPECT_TRUE(game.attack_held);
  EXPECT_NE(find_sound(game, "swing_fists"), nullptr);
  // The first punch comes at once, and the timer is left at 0.4 seconds.
  EXPECT_DOUBLE_EQ(game.attack_timer, 0.4);
}

TEST(KeyDown, SpaceJumpsDigitsSwitchTabAndEnterUseTheInventory) {
  Game game = office();
  game.key_down(Key::of(KeyCode::Space), {});
  EXPECT_DOUBLE_EQ(game.jump_timer, 0.6);

  game.key_down(Key::of_digit(2), {});
  EXPECT_EQ(game.weapon, Weapon::PowerCord);

  // Three kinds are carried, so stepping on from the first and back past it shows both directions
  // and the wrap.
  game.carried[index_of(PickupKind::CompressedAir)] = 1;
  game.carried[index_of(PickupKind::Coolant)] = 1;
  game.carried[index_of(PickupKind::Firewall)] = 1;
  game.selected_item = PickupKind::CompressedAir;
  game.key_down(Key::of(KeyCode::Tab), {});
  EXPECT_EQ(game.selected_item, PickupKind::Coolant);
  // From Coolant the first press goes back to CompressedAir, and the second wraps round to
  // Firewall, the last of the three.
  game.key_down(Key::of(KeyCode::Tab), {.shift = true});
  game.key_down(Key::of(KeyCode::Tab), {.shift = true});
  EXPECT_EQ(game.selected_item, PickupKind::Firewall);

  game.outputs.clear();
  // Enter uses the item selected by the presses above, so the 20 seconds also confirm that
  // selection.
  game.key_down(Key::of(KeyCode::Enter), {});
  EXPECT_DOUBLE_EQ(game.firewall, 20.0);
  EXPECT_EQ(said(game), "Firewall: 20 seconds.");
}

TEST(KeyDown, EscapePauses) {
  Game game = office();
  // Directions and attack are both held at the moment of pausing, to show that pausing lets go of
  // them.
  game.held_directions = {Direction::North, Direction::East};
  game.attack_held = true;
  game.key_down(Key::of(KeyCode::Escape), {});
  const auto* paused = std::get_if<game_state::Paused>(&game.state);
  ASSERT_NE(paused, nullptr);
  EXPECT_FALSE(paused->confirming_quit);
  // Rows count from 0 in the state and from 1 in speech, so row 0 is "1 of 4".
  EXPECT_EQ(paused->selected_row, 0u);
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.attack_held);
  expect_sound(game, "pause", 0.8);
  EXPECT_EQ(said(game), "Paused. Go on, 1 of 4");
}

TEST(KeyDown, PageUpAndDownChangeTheVolumeWithinItsRange) {
  const struct {
    uint32_t volume;
    KeyCode key;
    uint32_t after;
    const char* words;
  } cases[] = {
      {5, KeyCode::PageUp, 6, "Volume 6 of 10."},
      {10, KeyCode::PageUp, 10, "Volume 10 of 10."},
      {5, KeyCode::PageDown, 4, "Volume 4 of 10."},
      {0, KeyCode::PageDown, 0, "Volume 0 of 10."},
  };
  for (const auto& c : cases) {
    Game game = office();
    game.set_volume(c.volume);
    game.key_down(Key::of(c.key), {});
    EXPECT_EQ(game.volume(), c.after);
    expect_sound(game, "volume", 0.8);
    EXPECT_EQ(said(game), c.words);
  }
}

TEST(KeyDown, HomeEndAndF1DoNothingInPlay) {
  for (const KeyCode key : {KeyCode::Home, KeyCode::End, KeyCode::F1}) {
    Game game = office();
    game.key_down(Key::of(key), {});
    EXPECT_TRUE(game.outputs.empty());
  }
}

TEST(KeyDown, LettersGoToTheCommandsInLowerCase) {
  Game game = office();
  // A capital letter without the shift flag runs the plain command. Shift is judged by the flag
  // alone, as the r below shows by sweeping the doors.
  game.key_down(Key::of_letter('D'), {});
  EXPECT_EQ(said(game), "Facing north.");
  game.outputs.clear();
  game.key_down(Key::of_letter('r'), {.shift = true});
  EXPECT_NE(find_sound(game, "radar_sweep"), nullptr);
}

TEST(KeyDown, KeysAreIgnoredOutsidePlay) {
  const GameState states[] = {game_state::Dying{1.0}, game_state::GameOver{},
                              game_state::LevelDone{2.0}, game_state::Won{}};
  for (const GameState& state : states) {
    Game game = office();
    game.state = state;
    // One key from each group: walking, attacking, switching weapon, pausing, volume and a letter.
    // In play each of them would leave a trace in the outputs or in the fields checked below.
    for (const Key key : {Key::of(KeyCode::Up), Key::of(KeyCode::Control), Key::of_digit(2),
                          Key::of(KeyCode::Escape), Key::of(KeyCode::PageUp), Key::of_letter('h')})
      game.key_down(key, {});
    EXPECT_TRUE(game.outputs.empty());
    EXPECT_EQ(game.y, 4);
    EXPECT_EQ(game.weapon, Weapon::Fists);
    EXPECT_EQ(game.volume(), 10u);
  }
}

// --- The status letters ---

TEST(Command, TheStatusLettersSpeakTheirWords) {
  // Three setups give the status words different values: the untouched defaults, ones for the
  // singular forms, and zero lives with large amounts for the plurals.
  Game plain = office();
  Game rich = office();
  rich.health = 73;
  rich.top_health = 125;
  rich.lives = 1;
  rich.money = 1;
  rich.points = 1;
  rich.facing = Direction::West;
  rich.computer = Computer::Intel;
  // Only the upgrades with a count are spoken, each followed by its number.
  rich.upgrades[index_of(UpgradeKind::MoreMemory)] = 1;
  rich.upgrades[index_of(UpgradeKind::BetterCoolingFan)] = 3;
  Game poor = office();
  poor.lives = 0;
  poor.money = 1250;
  poor.points = 1250;
  poor.computer = Computer::Apple;
  const struct {
    const Game* game;
    char letter;
    const char* words;
  } cases[] = {
      {&plain, 'c', "AMD. No upgrades yet."},
      {&rich, 'c', "Intel. Upgrades: more memory 1, a better cooling fan 3."},
      {&poor, 'c', "Apple. No upgrades yet."},
      {&plain, 'd', "Facing north."},
      {&rich, 'd', "Facing west."},
      {&plain, 'h', "Health 100 of 100."},
      {&rich, 'h', "Health 73 of 125."},
      {&plain, 'l', "3 lives."},
      {&rich, 'l', "1 life."},
      {&poor, 'l', "0 lives."},
      {&plain, 'm', "0 dollars."},
      {&rich, 'm', "1 dollar."},
      {&poor, 'm', "1250 dollars."},
      {&plain, 'n', "Level 3, room 1 of 1, an office."},
      {&plain, 'p', "Score: 0 points."},
      {&rich, 'p', "Score: 1 point."},
      {&poor, 'p', "Score: 1250 points."},
  };
  for (const auto& c : cases) EXPECT_EQ(command_words(*c.game, c.letter), c.words) << c.letter;
}

TEST(Command, ThePositionNamesTheRoomOfTheLevel) {
  Game game = testing_support::two_room_game();
  game.level = 7;
  game.room = 1;
  // Room index 1 is spoken as room 2, while the level number is spoken as it is.
  EXPECT_EQ(command_words(game, 'n'), "Level 7, room 2 of 2, a computer lab.");
}

TEST(Command, LettersWithoutACommandDoNothing) {
  // The twelve letters missing from this list are the ones with a command: a, b, c, d, h, i, l, m,
  // n, p, r and t.
  for (const char letter : {'e', 'f', 'g', 'j', 'k', 'o', 'q', 's', 'u', 'v', 'w', 'x', 'y', 'z'}) {
    Game game = office();
    game.command(letter, {});
    game.command(letter, {.shift = true});
    EXPECT_TRUE(game.outputs.empty()) << letter;
  }
}

TEST(Command, AmmunitionOfTheWeaponInHandOrOfAll) {
  Game none = office();
  EXPECT_EQ(command_words(none, 'a'), "No ammo.");

  Game some = office();
  some.ammo[index_of(AmmoKind::Cds)] = 10;
  some.ammo[index_of(AmmoKind::Mice)] = 3;
  some.ammo[index_of(AmmoKind::TonerCartridges)] = 1;
  EXPECT_EQ(command_words(some, 'a'), "10 CDs, 3 mice, 1 toner cartridge.");
  // The boomerang uses no ammunition, so the whole list is spoken, just as with the bare fists
  // above.
  some.computer = Computer::Apple;
  some.weapon = Weapon::Boomerang;
  EXPECT_EQ(command_words(some, 'a'), "10 CDs, 3 mice, 1 toner cartridge.");
  some.weapon = Weapon::Mice;
  EXPECT_EQ(command_words(some, 'a'), "3 mice.");
  // A weapon that does use ammunition is named even when it has none left, where the full list
  // leaves out empty kinds.
  some.weapon = Weapon::Laser;
  EXPECT_EQ(command_words(some, 'a'), "0 laser charges.");
}

TEST(Command, BossHealthRoundsUp) {
  Game game = office();
  EXPECT_EQ(command_words(game, 'h', true), "No boss here yet.");
  game.boss = boss_at(3, 1, 1, 150);
  // 74.2 is spoken as 75, where rounding to the nearest would give 74. Rounding up means a boss
  // with a fraction of a point left never reads as 0.
  game.boss->health = 74.2;
  EXPECT_EQ(command_words(game, 'h', true), "IBM PC, health 75 of 150.");
  game.boss->health = 150;
  EXPECT_EQ(command_words(game, 'h', true), "IBM PC, health 150 of 150.");

  // Out in the last room, while the player is in another one.
  Game away = testing_support::two_room_game();
  away.boss = boss_at(1, 2, 2, 100);
  EXPECT_EQ(command_words(away, 'h', true), "No boss here yet.");
}

TEST(Command, InventoryListsTheCarriedKinds) {
  Game game = office();
  // The empty case runs on a copy, which leaves the game itself with clean outputs for the second
  // half.
  Game copy = game;
  copy.command('i', {});
  expect_sound(copy, "inventory_open", 0.7);
  EXPECT_EQ(said(copy), "You're not carrying anything.");
  game.carried[index_of(PickupKind::CompressedAir)] = 3;
  // Set before the power supply but spoken after it: the list follows the order of the kinds, not
  // the order of pickup.
  game.carried[index_of(PickupKind::SurgeProtector)] = 1;
  game.carried[index_of(PickupKind::PowerSupply)] = 2;
  EXPECT_EQ(command_words(game, 'i'),
            "You're carrying 3 cans of compressed air, 2 bigger power supplies, 1 surge "
            "protector.");
}

TEST(Command, TTogglesTheTargetingBeep) {
  Game game = office();
  game.set_beep_on(false);
  // Switching the beep on has to clear this flag, as checked below.
  game.beep_active = true;
  game.command('t', {});
  EXPECT_TRUE(game.beep_on());
  EXPECT_FALSE(game.beep_active);
  expect_sound(game, "targeting_on", 0.8);
  EXPECT_EQ(said(game), "Targeting beep on.");
  game.outputs.clear();
  // Shift makes no difference to this letter; it toggles the same way.
  game.command('t', {.shift = true});
  EXPECT_FALSE(game.beep_on());
  expect_sound(game, "targeting_off", 0.8);
  EXPECT_EQ(said(game), "Targeting beep off.");
}

// --- Radar and doors ---

TEST(Radar, NamesTheNearestThingsItemsAndTheNearestDoor) {
  Game game = office();
  Room& here = game.current_room();
  here.things.push_back(thing_at(ThingKind::Printer, 4, 6));
  // At (7, 5) the disk is 3 east and 1 north of the player, 4 steps in all, so it comes after the
  // printer at 2.
  FloorItem disk = item_at(FloorItemKind::BackupDisk, 7, 5);
  disk.up_high = true;
  here.items.push_back(disk);
  // Two doors four steps away: the first of the list is named.
  here.doors.push_back(Door{1, 0, 4, Direction::West});
  here.doors.push_back(Door{2, 0, 4, Direction::North});
  game.command('r', {});
  expect_sound(game, "radar_ping", 0.8);
  EXPECT_EQ(said(game),
            "dot matrix printer, 2 steps north. backup disk, 1 north, 3 east, up high. door to "
            "room 2, 4 steps west, locked.");
}

TEST(Radar, TakesThreeNearestWithThingsBeforeItemsOnTies) {
  Game game = office();
  Room& here = game.current_room();
  here.things.push_back(thing_at(ThingKind::Printer, 0, 0, 10, 1));     // 8 away
  here.items.push_back(item_at(FloorItemKind::Pins, 4, 5));             // 1 away
  here.things.push_back(thing_at(ThingKind::FloppyDisk, 5, 4, 10, 2));  // 1 away
  here.things.push_back(thing_at(ThingKind::Joystick, 2, 4, 10, 3));    // 2 away
  here.items.push_back(item_at(FloorItemKind::Money, 4, 2));            // 2 away
  here.doors.push_back(Door{0, 0, 4, Direction::South});
  here.cleared = true;
  // The floppy disk and the pins are both 1 step away, and the disk goes first although the pins
  // were added earlier. At 2 steps the joystick beats the money to the third place, which leaves
  // the money and the distant printer unspoken.
  EXPECT_EQ(command_words(game, 'r'),
            "floppy disk, 1 step east. scrap gold pins, 1 step north. joystick, 2 steps west. "
            "door to room 1, 4 steps south, open.");
}

TEST(Radar, TheBossComesFirstEvenWhenAThingIsNearer) {
  Game game = office();
  Room& here = game.current_room();
  // Four floppy disks at 1 to 4 steps, all nearer than the boss at 8. The boss does not use up one
  // of the three places: three disks are still named, and only the fourth is dropped.
  for (int32_t i = 0; i < 4; ++i)
    here.things.push_back(thing_at(ThingKind::FloppyDisk, 4, 5 + i, 10, i + 1));
  game.boss = boss_at(1, 0, 0, 100);
  here.doors.push_back(Door{0, 0, 8, Direction::East});
  EXPECT_EQ(command_words(game, 'r'),
            "Intel 8086, 4 south, 4 west. floppy disk, 1 step north. floppy disk, 2 steps north. "
            "floppy disk, 3 steps north. door to room 1, 4 north, 4 east, locked.");
}

TEST(Radar, AThingUpHighOnThePlayersCellIsRightHere) {
  Game game = office();
  Thing cards = thing_at(ThingKind::PunchCards, 4, 4);
  cards.up_high = true;
  game.current_room().things.push_back(cards);
  // The room has no door in its list, so the report ends after the thing.
  EXPECT_EQ(command_words(game, 'r'), "punch cards, right here, up high.");
}

TEST(Radar, AnEmptyRoomSaysSo) {
  Game game = office();
  // Offset 2 on the west wall is the cell (0, 2), hence 2 south and 4 west. The door is still
  // spoken when there is nothing else to report.
  game.current_room().doors.push_back(Door{0, 0, 2, Direction::West});
  EXPECT_EQ(command_words(game, 'r'),
            "Nothing left to smash or pick up in this room. door to room 1, 2 south, 4 west, "
            "locked.");
}

TEST(DoorList, ListsEveryDoorInOrder) {
  Game game = room_game(9, 9, 4, 2);
  Room& here = game.current_room();
  here.doors.push_back(Door{0, 0, 4, Direction::South});
  // Offset 2 on the north wall is the cell (2, 8); from the player at (4, 2) that is 6 north and 2
  // west.
  here.doors.push_back(Door{2, 0, 2, Direction::North});
  here.doors.push_back(Door{3, 0, 6, Direction::East});
  here.cleared = true;
  game.command('r', {.shift = true});
  expect_sound(game, "radar_sweep", 0.8);
  EXPECT_EQ(said(game),
            "3 doors. door to room 1, 2 steps south, open. door to room 3, 6 north, 2 west, open. "
            "door to room 4, 4 north, 4 east, open.");
}

TEST(DoorList, TheHiddenDoorOnlyWhileTheBossComesOrIsOut) {
  Game game = testing_support::two_room_game();
  game.room = 1;
  // The player stands on the cell of the ordinary door, hence "right here".
  game.x = 0;
  game.y = 2;
  game.current_room().cleared = true;
  EXPECT_EQ(command_words(game, 'r', true), "1 door. door to room 1, right here, open.");
  game.boss_arrival = 3.0;
  EXPECT_EQ(command_words(game, 'r', true),
            "1 door. door to room 1, right here, open. hidden door, 2 north, 2 east.");
  game.boss_arrival.reset();
  // The boss is at (2, 3), 1 north and 2 east, yet the words below stay the same as before: the
  // distance given is to the door's own cell, not to the boss.
  game.boss = boss_at(1, 2, 3, 100);
  EXPECT_EQ(command_words(game, 'r', true),
            "1 door. door to room 1, right here, open. hidden door, 2 north, 2 east.");

  // The first room has no hidden door, whatever the boss does.
  Game first = testing_support::two_room_game();
  first.boss_arrival = 3.0;
  EXPECT_EQ(command_words(first, 'r', true), "1 door. door to room 2, 2 steps east, locked.");
}

// --- Boss prizes ---

TEST(BossPrizes, NoneHeld) {
  for (const bool shift : {false, true}) {
    Game game = office();
    game.command('b', {.shift = shift});
    expect_sound(game, "nothing_to_use", 0.7);
    EXPECT_EQ(said(game), "You don't have any boss prizes yet.");
  }
}

TEST(BossPrizes, ShiftBSelectsTheNextHeldPrize) {
  Game game = office();
  game.prizes[index_of(PrizeKind::PowerSurge)] = 3;
  game.prizes[index_of(PrizeKind::Format)] = 1;
  game.selected_prize = PrizeKind::BlueScreen;  // not held: the first held is selected
  // The second step passes over the two prizes without uses, and the third wraps back to the first
  // one held.
  const struct {
    PrizeKind selected;
    const char* words;
  } steps[] = {{PrizeKind::PowerSurge, "Power surge, 3 uses."},
               {PrizeKind::Format, "Format, 1 use."},
               {PrizeKind::PowerSurge, "Power surge, 3 uses."}};
  for (const auto& s : steps) {
    game.outputs.clear();
    game.command('b', {.shift = true});
    EXPECT_EQ(game.selected_prize, s.selected);
    expect_sound(game, "next_item", 0.7);
    EXPECT_EQ(said(game), s.words);
  }
  // Selecting a prize, even twice, spends none of its uses.
  EXPECT_EQ(game.prizes[index_of(PrizeKind::PowerSurge)], 3);
}

TEST(BossPrizes, PowerSurgeHitsEveryThingAndTheBossForAFlatForty) {
  Game game = office();
  game.computer = Computer::Amd;
  game.bosses_beaten = 5;  // no multiplier applies to prizes
  game.prizes[index_of(PrizeKind::PowerSurge)] = 2;
  auto& things = game.current_room().things;
  things.push_back(thing_at(ThingKind::Printer, 1, 1, 100, 1));
  // Exactly 40 health, so the flat 40 destroys it, while the printers on either side drop from 100
  // to 60.
  things.push_back(thing_at(ThingKind::FloppyDisk, 2, 2, 40, 2));
  things.push_back(thing_at(ThingKind::Printer, 3, 3, 100, 3));
  game.boss = boss_at(4, 7, 7, 300);
  game.command('b', {});
  // Stops before the indexing below if the wrong number is left. The two printers remain in their
  // order.
  ASSERT_EQ(things.size(), 2u);
  EXPECT_DOUBLE_EQ(things[0].health, 60.0);
  EXPECT_DOUBLE_EQ(things[1].health, 60.0);
  EXPECT_DOUBLE_EQ(game.boss->health, 260.0);
  // The prize's own sound comes first; the hits and the smash follow 0.3 seconds later.
  EXPECT_EQ(sounds(game).front(), "prize_surge");
  expect_sound(game, "prize_surge", 1.0);
  const PlaySound* boss_hit = find_sound(game, "hit_power_cord");
  ASSERT_NE(boss_hit, nullptr);
  EXPECT_DOUBLE_EQ(boss_hit->delay_seconds, 0.3);
  EXPECT_NEAR(find_sound(game, "smash_floppy525")->delay_seconds, 0.3, 1e-12);
  EXPECT_EQ(game.prizes[index_of(PrizeKind::PowerSurge)], 1);
  ASSERT_FALSE(spoken(game).empty());
  // The last line is checked rather than the only one, since the hits may speak as well.
  EXPECT_EQ(spoken(game).back(), "Power surge, 1 use.");
}

TEST(BossPrizes, BlueScreenFreezesThingsAndTheBoss) {
  Game game = office();
  game.prizes[index_of(PrizeKind::BlueScreen)] = 1;
  game.selected_prize = PrizeKind::BlueScreen;
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 1, 1));
  game.current_room().things.push_back(thing_at(ThingKind::OldModem, 2, 1));
  game.boss = boss_at(1, 7, 7, 100);
  game.command('b', {});
  for (const Thing& t : game.current_room().things) EXPECT_DOUBLE_EQ(t.frozen_timer, 5.0);
  // The boss is frozen for 3 seconds, shorter than the 5 for things.
  EXPECT_DOUBLE_EQ(game.boss->frozen_timer, 3.0);
  expect_sound(game, "prize_blue_screen", 1.0);
  EXPECT_EQ(said(game), "Blue screen, 0 uses.");
}

TEST(BossPrizes, OverclockRestartsAtFifteenSeconds) {
  Game game = office();
  game.prizes[index_of(PrizeKind::Overclock)] = 2;
  game.selected_prize = PrizeKind::Overclock;
  // The 4 seconds left are replaced, not added to: the result is 15, not 19.
  game.overclock = 4.0;
  game.command('b', {});
  EXPECT_DOUBLE_EQ(game.overclock, 15.0);
  expect_sound(game, "prize_overclock", 1.0);
  EXPECT_EQ(said(game), "Overclock, 1 use.");
}

TEST(BossPrizes, FormatHitsTheFirstThingOrBossAheadOnly) {
  Game game = office();
  game.prizes[index_of(PrizeKind::Format)] = 3;
  game.selected_prize = PrizeKind::Format;
  // Two cells ahead and up high, while the printer is three cells ahead on the floor and comes
  // first in the list. The nearer one is hit, so distance decides and height gives no cover.
  Thing high = thing_at(ThingKind::RamStick, 4, 6, 200, 1);
  high.up_high = true;
  game.current_room().things.push_back(thing_at(ThingKind::Printer, 4, 7, 200, 2));
  game.current_room().things.push_back(high);
  game.command('b', {});
  EXPECT_DOUBLE_EQ(game.current_room().things[0].health, 200.0);
  // Format takes 150: 200 becomes 50 here, and the boss below goes from 400 to 250.
  EXPECT_DOUBLE_EQ(game.current_room().things[1].health, 50.0);
  expect_sound(game, "prize_format", 1.0);
  EXPECT_EQ(spoken(game).back(), "Format, 2 uses.");

  // The boss on the nearer cell takes it instead.
  game.boss = boss_at(2, 4, 5, 400);
  game.command('b', {});
  EXPECT_DOUBLE_EQ(game.boss->health, 250.0);
  EXPECT_NE(find_sound(game, "hit_sledge"), nullptr);
  EXPECT_DOUBLE_EQ(game.current_room().things[1].health, 50.0);

  // Nothing ahead: the use is spent anyway.
  Game empty = office();
  empty.prizes[index_of(PrizeKind::Format)] = 1;
  empty.selected_prize = PrizeKind::Format;
  // Four cells straight ahead, which is already out of reach for this prize.
  empty.current_room().things.push_back(thing_at(ThingKind::Printer, 4, 8, 200));
  empty.command('b', {});
  EXPECT_EQ(empty.prizes[index_of(PrizeKind::Format)], 0);
  EXPECT_DOUBLE_EQ(empty.current_room().things[0].health, 200.0);
  EXPECT_EQ(said(empty), "Format, 0 uses.");
}

TEST(BossPrizes, BUsesTheFirstHeldWhenTheSelectionIsGone) {
  Game game = office();
  game.prizes[index_of(PrizeKind::Overclock)] = 1;
  // No use of this prize is held, so a single press moves the selection to the first held one and
  // spends its use as well.
  game.selected_prize = PrizeKind::PowerSurge;
  game.command('b', {});
  EXPECT_EQ(game.selected_prize, PrizeKind::Overclock);
  EXPECT_EQ(game.prizes[index_of(PrizeKind::Overclock)], 0);
}

}  // namespace
}  // namespace tinbrawl
