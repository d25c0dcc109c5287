/*
 * Turns key presses into moves, attacks, prizes and spoken reports. During play a key goes through
 * Game::key_down, is looked up in the player's key map, and its row then picks the action in act.
 * Game::command is the second way in: it skips the check for play and uses the default keys. Most
 * reports collect short texts from the game and speak them as one sentence that interrupts earlier
 * speech. The pause and level-end functions set the state that key_down tests, so they decide
 * whether keys reach the game at all.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/carrying.h"
#include "game/game.h"
#include "game/play_keys.h"
#include "game/sentences.h"
#include "game/weapon_rules.h"
#include "game/wording.h"
#include "things/bosses.h"
#include "things/pickups.h"
#include "things/rooms.h"
#include "things/sound_cues.h"
#include "things/spoken_names.h"
#include "things/thing_kinds.h"
#include "things/volume.h"
#include "things/weapons.h"

namespace tinbrawl {

namespace {

// The radar names this many things and items, nearest first.
constexpr size_t RADAR_ENTRIES = 3;

// The prizes' flat damage: they are not the player's hits, so no multiplier applies.
constexpr double SURGE_DAMAGE = 40.0;
constexpr double FORMAT_DAMAGE = 150.0;
constexpr double PRIZE_HIT_DELAY = 0.3;
constexpr double BLUE_SCREEN_THING_SECONDS = 5.0;
constexpr double BLUE_SCREEN_BOSS_SECONDS = 3.0;
constexpr double OVERCLOCK_SECONDS = 15.0;
// Counted in cells ahead of the player; the cell the player stands on is not included.
constexpr int32_t FORMAT_REACH = 3;

constexpr std::array<NameRow<PrizeKind>, PRIZE_KIND_COUNT> PRIZE_SOUND_ROWS = {{
    {PrizeKind::PowerSurge, "prize_surge"},
    {PrizeKind::BlueScreen, "prize_blue_screen"},
    {PrizeKind::Overclock, "prize_overclock"},
    {PrizeKind::Format, "prize_format"},
}};
// PRIZE_SOUNDS drops the keys and is read by index_of(prize), so a row out of order would give a
// prize the sound of another. This stops the build instead.
static_assert(rows_in_order(PRIZE_SOUND_ROWS, &NameRow<PrizeKind>::key));
constexpr std::array<std::string_view, PRIZE_KIND_COUNT> PRIZE_SOUNDS = names_of(PRIZE_SOUND_ROWS);

// Amounts are signed, but the sentences take unsigned counts. Without the clamp, -1 would be
// spoken as a number of twenty digits.
uint64_t as_count(int64_t n) {
  return static_cast<uint64_t>(std::max<int64_t>(n, 0));
}

// Counts steps along rows and columns, not a straight line: from (2, 3) to (5, 1) is 3 + 2 = 5.
int32_t steps_to(const Game& game, int32_t cell_x, int32_t cell_y) {
  return std::abs(cell_x - game.x) + std::abs(cell_y - game.y);
}

// Always the cell minus the player, so from (2, 3) to (5, 1) the offsets are 3 and -2.
std::string offset_to(const Game& game, int32_t cell_x, int32_t cell_y) {
  return offset_text(cell_x - game.x, cell_y - game.y);
}

// Rooms are stored from 0 and spoken from 1. The lock depends on the room the player is in, not on
// the door: once it is cleared, its doors are all told as open.
std::string door_text(const Game& game, const Door& door) {
  const Room& here = game.current_room();
  const Cell c = door_cell(here, door);
  return door_entry(door.other_room + 1, offset_to(game, c.x, c.y),
                    here.cleared ? DoorState::Open : DoorState::Locked);
}

// With a weapon that uses ammunition, only its kind is told, even at 0. With any other weapon the
// kinds in stock are listed, so "No ammo." can only come from that second case.
void say_ammunition(Game& game) {
  const WeaponInfo& in_hand = info(game.weapon);
  std::vector<std::string> counts;
  if (in_hand.ammo) {
    counts.push_back(ammo_count_text(*in_hand.ammo, as_count(game.ammo[index_of(*in_hand.ammo)])));
  } else {
    for (size_t i = 0; i < AMMO_KIND_COUNT; ++i)
      if (game.ammo[i] > 0)
        counts.push_back(ammo_count_text(static_cast<AmmoKind>(i), as_count(game.ammo[i])));
  }
  game.say(counts.empty() ? std::string("No ammo.") : ammo_list_sentence(counts), Interrupt::Yes);
}

void say_computer(Game& game) {
  std::vector<std::string> held;
  for (size_t i = 0; i < UPGRADE_KIND_COUNT; ++i)
    if (game.upgrades[i] > 0)
      held.push_back(upgrade_item(name_of(static_cast<UpgradeKind>(i)), game.upgrades[i]));
  const std::string_view name = name_of(game.computer);
  game.say(held.empty() ? computer_without_upgrades_sentence(name)
                        : computer_with_upgrades_sentence(name, held),
           Interrupt::Yes);
}

void say_boss_health(Game& game) {
  // This test has to come before game.boss is dereferenced below.
  if (!boss_in_room(game)) {
    game.say("No boss here yet.", Interrupt::Yes);
    return;
  }
  const Boss& b = *game.boss;
  // Rounds up, so a boss with 0.2 health left is told as 1 and not as 0; anything below 0 becomes
  // 0.
  const auto whole = [](double v) { return static_cast<uint64_t>(std::max(0.0, std::ceil(v))); };
  game.say(boss_health_sentence(boss_info(b.number).name, whole(b.health), whole(b.top_health)),
           Interrupt::Yes);
}

void say_inventory(Game& game) {
  game.play(Cue::InventoryOpen);
  std::vector<std::string> carried;
  for (const PickupKind kind : pickups::carried_list(game))
    carried.push_back(pickup_count_text(kind, as_count(game.carried[index_of(kind)])));
  game.say(
      carried.empty() ? std::string("You're not carrying anything.") : inventory_sentence(carried),
      Interrupt::Yes);
}

// Speaks in a fixed order: the boss, up to three things and items, then the nearest door. The boss
// and the door don't count toward the three, so the longest report has five entries.
void say_radar(Game& game) {
  game.play(Cue::RadarPing);
  const Room& here = game.current_room();
  std::vector<std::string> texts;
  if (boss_in_room(game))
    texts.push_back(radar_entry(boss_info(game.boss->number).name,
                                offset_to(game, game.boss->x, game.boss->y), Height::Floor));

  // The key is the distance in steps; the text is built beforehand so that things and items can be
  // sorted together.
  struct Entry {
    int32_t key;
    std::string text;
  };
  std::vector<Entry> entries;
  for (const Thing& t : here.things)
    entries.push_back(
        {steps_to(game, t.x, t.y),
         radar_entry(info(t.kind).name, offset_to(game, t.x, t.y), height_of(t.up_high))});
  for (const FloorItem& item : here.items)
    entries.push_back({steps_to(game, item.x, item.y),
                       radar_entry(pickups::floor_item_name(item), offset_to(game, item.x, item.y),
                                   height_of(item.up_high))});
  // A stable sort keeps the order of insertion at equal distance: a thing 2 steps away comes
  // before an item 2 steps away.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  for (size_t i = 0; i < entries.size() && i < RADAR_ENTRIES; ++i)
    texts.push_back(std::move(entries[i].text));

  // Tested before the door is added, so a room with nothing left still says so and then names the
  // way out.
  if (texts.empty())
    texts.emplace_back("Nothing left to smash or pick up in this room");

  // Only a strictly smaller distance replaces the door found so far, so the first in the list wins
  // a tie. It stays null in a room without ordinary doors.
  const Door* nearest = nullptr;
  for (const Door& door : here.doors) {
    const Cell c = door_cell(here, door);
    if (!nearest || steps_to(game, c.x, c.y) <
                        steps_to(game, door_cell(here, *nearest).x, door_cell(here, *nearest).y))
      nearest = &door;
  }
  if (nearest)
    texts.push_back(door_text(game, *nearest));
  game.say(join_sentences(texts), Interrupt::Yes);
}

void say_door_list(Game& game) {
  game.play(Cue::RadarSweep);
  const Room& here = game.current_room();
  std::vector<std::string> texts;
  texts.push_back(doors_text(here.doors.size()));
  for (const Door& door : here.doors) texts.push_back(door_text(game, door));
  // The hidden door is not part of the count spoken first. It is named only once a boss is
  // arriving or present, so the list doesn't give it away earlier.
  const std::optional<Cell> hidden = boss_door_cell(here);
  if (hidden && (game.boss_arrival || boss_in_room(game)))
    texts.push_back(hidden_door_entry(offset_to(game, hidden->x, hidden->y)));
  game.say(join_sentences(texts), Interrupt::Yes);
}

// The result follows the order of the enum, which select_next_prize relies on to go around.
std::vector<PrizeKind> held_prizes(const Game& game) {
  std::vector<PrizeKind> held;
  for (size_t i = 0; i < PRIZE_KIND_COUNT; ++i)
    if (game.prizes[i] > 0)
      held.push_back(static_cast<PrizeKind>(i));
  return held;
}

void say_prize(Game& game, PrizeKind prize) {
  game.say(boss_prize_uses_sentence(name_of(prize), as_count(game.prizes[index_of(prize)])),
           Interrupt::Yes);
}

// Looks from the nearest cell outward and hits one target at most. On each cell the boss is tried
// before a thing. With nothing in reach no hit lands, though use_prize has already counted the
// use.
void format_ahead(Game& game) {
  for (int32_t i = 1; i <= FORMAT_REACH; ++i) {
    const Cell c = weapons::cell_ahead(game, i);
    if (boss_on_cell(game, c)) {
      game.hit_boss(FORMAT_DAMAGE, "hit_sledge", PRIZE_HIT_DELAY);
      return;
    }
    if (const std::optional<size_t> t = weapons::first_thing_on(game.current_room(), c)) {
      game.hit_thing(*t, FORMAT_DAMAGE, PRIZE_HIT_DELAY);
      return;
    }
  }
}

void use_prize(Game& game) {
  const std::vector<PrizeKind> held = held_prizes(game);
  if (held.empty()) {
    game.play(Cue::NothingToUse);
    game.say("You don't have any boss prizes yet.", Interrupt::Yes);
    return;
  }
  // The selected prize may have run out or never been won. Falling back to the first one held
  // ensures that the count lowered below is at least 1.
  if (std::find(held.begin(), held.end(), game.selected_prize) == held.end())
    game.selected_prize = held.front();
  const PrizeKind prize = game.selected_prize;
  game.prizes[index_of(prize)] -= 1;
  game.play(PlaySound{.group = std::string(PRIZE_SOUNDS[index_of(prize)]), .volume = 1.0});
  switch (prize) {
    case PrizeKind::PowerSurge:
      // Goes from the last index to the first, so that a hit which takes its thing out of the list
      // doesn't shift the ones still to come. With three things i is 2, 1, 0, and the test before
      // the decrement ends the loop without wrapping.
      for (size_t i = game.current_room().things.size(); i-- > 0;)
        game.hit_thing(i, SURGE_DAMAGE, PRIZE_HIT_DELAY);
      if (boss_in_room(game))
        game.hit_boss(SURGE_DAMAGE, "hit_power_cord", PRIZE_HIT_DELAY);
      break;
    case PrizeKind::BlueScreen:
      // The timers are set, not added to: a second use starts the 5 seconds again instead of
      // making them 10. The same goes for the boss and for the overclock.
      for (Thing& t : game.current_room().things) t.frozen_timer = BLUE_SCREEN_THING_SECONDS;
      if (boss_in_room(game))
        game.boss->frozen_timer = BLUE_SCREEN_BOSS_SECONDS;
      break;
    case PrizeKind::Overclock:
      game.overclock = OVERCLOCK_SECONDS;
      break;
    case PrizeKind::Format:
      format_ahead(game);
      break;
  }
  // Spoken after the count went down, so the player hears the uses that are left.
  say_prize(game, prize);
}

void select_next_prize(Game& game) {
  const std::vector<PrizeKind> held = held_prizes(game);
  if (held.empty()) {
    game.play(Cue::NothingToUse);
    game.say("You don't have any boss prizes yet.", Interrupt::Yes);
    return;
  }
  const auto found = std::find(held.begin(), held.end(), game.selected_prize);
  // The remainder wraps the end around to the start: at index 2 of three prizes, (2 + 1) % 3 is 0.
  // With a single prize it stays where it is.
  game.selected_prize =
      found == held.end() ? held.front() : held[(found - held.begin() + 1) % held.size()];
  game.play(Cue::NextItem);
  say_prize(game, game.selected_prize);
}

void toggle_targeting_beep(Game& game) {
  // The sound is chosen before the switch, so it is named for the state to come: a beep that is on
  // now plays "targeting_off". The sentence below reads the setting after the switch.
  game.play(PlaySound{.group = std::string(game.beep_on() ? "targeting_off" : "targeting_on"),
                      .volume = 0.8});
  game.set_beep_on(!game.beep_on());
  game.beep_active = false;
  game.say(targeting_beep_sentence(game.beep_on()), Interrupt::Yes);
}

// The sound marks a real change of direction; the name is spoken even if the player already faces
// that way.
void turn(Game& game, Direction direction) {
  if (direction != game.facing) {
    game.facing = direction;
    game.play(Cue::Turn);
  }
  game.say(std::string(name_of(direction)), Interrupt::Yes);
}

void change_volume(Game& game, VolumeStep step) {
  game.set_volume(stepped_volume(game.volume(), step));
  game.play(Cue::Volume);
  // Reads the volume back from the game, so the sentence tells the value as it was stored.
  game.say(volume_sentence(game.volume()), Interrupt::Yes);
}

}  // namespace

namespace {

// Only some actions use the other fields of the row: the direction for walking and turning, the
// digit and the shifted weapon for switching weapons.
void act(Game& game, const KeyActionInfo& row) {
  switch (row.play) {
    case PlayAction::Walk:
      game.press_arrow(row.direction);
      break;
    case PlayAction::Turn:
      turn(game, row.direction);
      break;
    case PlayAction::Jump:
      game.jump();
      break;
    case PlayAction::Attack:
      game.press_control();
      break;
    case PlayAction::Weapon:
      game.switch_weapon(row.digit, row.shifted_weapon);
      break;
    case PlayAction::NextItem:
      game.next_item(1);
      break;
    case PlayAction::PreviousItem:
      game.next_item(-1);
      break;
    case PlayAction::UseItem:
      game.use_item();
      break;
    case PlayAction::Pause:
      game.pause();
      break;
    case PlayAction::VolumeUp:
      change_volume(game, VolumeStep::Up);
      break;
    case PlayAction::VolumeDown:
      change_volume(game, VolumeStep::Down);
      break;
    case PlayAction::Ammo:
      say_ammunition(game);
      break;
    case PlayAction::UsePrize:
      use_prize(game);
      break;
    case PlayAction::NextPrize:
      select_next_prize(game);
      break;
    case PlayAction::Computer:
      say_computer(game);
      break;
    case PlayAction::Facing:
      game.say(facing_sentence(name_of(game.facing)), Interrupt::Yes);
      break;
    case PlayAction::Health:
      game.say(health_sentence(game.health, game.top_health), Interrupt::Yes);
      break;
    case PlayAction::BossHealth:
      say_boss_health(game);
      break;
    case PlayAction::Inventory:
      say_inventory(game);
      break;
    case PlayAction::Lives:
      game.say(lives_sentence(as_count(game.lives)), Interrupt::Yes);
      break;
    case PlayAction::Money:
      game.say(money_sentence(as_count(game.money)), Interrupt::Yes);
      break;
    case PlayAction::Level:
      // The room is stored from 0, so 1 is added to match the total: the last of six rooms is 6 of
      // 6.
      game.say(level_position_sentence(game.level, game.room + 1, game.rooms.size(),
                                       info(game.current_room().kind).name),
               Interrupt::Yes);
      break;
    case PlayAction::Score:
      game.say(score_sentence(as_count(game.points)), Interrupt::Yes);
      break;
    case PlayAction::Radar:
      say_radar(game);
      break;
    case PlayAction::Doors:
      say_door_list(game);
      break;
    case PlayAction::Beep:
      toggle_targeting_beep(game);
      break;
  }
}

void act_on_key(Game& game, const KeyMap& keys, Key key, KeyModifiers modifiers) {
  // A lesson of the practice waits for a letter command, known or not.
  if (game.practice && key.code == KeyCode::Letter)
    game.practice->command = HeardCommand{.letter = key.letter, .shift = modifiers.shift};
  // Escape is no key of the map: the way out of play never moves.
  if (key.code == KeyCode::Escape) {
    game.pause();
    return;
  }
  // A key without an action, or with one that belongs outside of play, is dropped without a sound.
  const std::optional<KeyAction> action = keys.action_for(key, modifiers);
  if (action && info(*action).scope == ActionScope::Play)
    act(game, info(*action));
}

}  // namespace

// Does nothing unless the game is in play, so a second call can't put an open pause menu back on
// its first row.
void Game::pause() {
  if (!std::holds_alternative<game_state::Playing>(state))
    return;
  // Forgets what is held down, so the player doesn't go on walking or attacking by an old key
  // press after the pause.
  held_directions.clear();
  attack_held = false;
  // Row 0 is selected here and spoken below as position 1; the two have to stay in step.
  state = game_state::Paused{false, 0};
  play(Cue::Pause);
  say("Paused. " + menu_line(PAUSE_ROWS[0], 1, PAUSE_ROWS.size()), Interrupt::Yes);
}

// Doesn't check the state it leaves, so it must only be called on a paused game; between levels it
// would start play again.
void Game::resume() {
  state = game_state::Playing{};
  play(Cue::Resume);
  say("Go on", Interrupt::Yes);
}

// Only stores the new menu state; it speaks and plays nothing.
void Game::show_pause_row(game_state::Paused paused) {
  state = paused;
}

void Game::wait_between_levels() {
  state = game_state::LevelDone{0.0};
}

void Game::key_down(Key key, KeyModifiers modifiers) {
  if (!std::holds_alternative<game_state::Playing>(state))
    return;
  // The map is asked with small letters; Shift is not lost, as it travels in the modifiers. The
  // cast is needed because tolower is undefined for negative char values.
  if (key.code == KeyCode::Letter)
    key.letter = static_cast<char>(std::tolower(static_cast<unsigned char>(key.letter)));
  act_on_key(*this, keys, key, modifiers);
}

// The shop names its letters itself, so they keep their own keys.
void Game::command(char letter, KeyModifiers modifiers) {
  // Built on the first call and kept for later ones. There is no test for play here, so reports
  // such as money or ammunition also work between levels.
  static const KeyMap DEFAULT_KEYS;
  act_on_key(*this, DEFAULT_KEYS, Key::of_letter(letter), modifiers);
}

}  // namespace tinbrawl
