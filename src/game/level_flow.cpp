/*
 * Carries a game from its first level to the win. A new game gets its starting values, then
 * start_level generates the rooms and puts the player in the middle of the first. Clearing the
 * rooms sets the boss's arrival going, hits wear the boss down, and the blow that beats it hands
 * out the rewards and moves the state to LevelDone. Everything works on one Game, whose random
 * generator, sounds and sentences are used in call order, so moving a call changes what is drawn
 * or heard.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "game/flow.h"
#include "game/game.h"
#include "game/sentences.h"
#include "game/wording.h"
#include "level/generate.h"
#include "things/bosses.h"
#include "things/difficulty.h"
#include "things/floor_items.h"
#include "things/rooms.h"
#include "things/sound_cues.h"
#include "things/spoken_names.h"

namespace tinbrawl {

namespace {

constexpr int64_t STARTING_HEALTH = 100;
constexpr int64_t STARTING_HEALTH_APPLE = 125;
constexpr double LEVEL_DONE_SECONDS = 5.0;
constexpr int64_t HEALTH_PER_BOSS = 10;
constexpr uint32_t FREE_LIFE_EVERY = 5;
constexpr double BOSS_HIT_SOUND_DELAY = 0.05;
// A beaten boss n gives (100 n + 400) points before the difficulty's factor, and
// (r + 50) n dollars before the difficulty's money factor, r drawn from 0 to 100.
constexpr double BOSS_POINTS_PER_NUMBER = 100.0;
constexpr double BOSS_POINTS_BASE = 400.0;
constexpr uint64_t BOSS_MONEY_DRAW = 101;
constexpr uint64_t BOSS_MONEY_BASE = 50;

std::string number(uint64_t n) {
  return std::to_string(n);
}

// Counts are never below 0; the cast keeps a stray negative from reading as a huge number.
uint64_t count(int64_t n) {
  return static_cast<uint64_t>(std::max<int64_t>(n, 0));
}

bool every_room_cleared(const std::vector<Room>& rooms) {
  return std::all_of(rooms.begin(), rooms.end(), [](const Room& r) { return r.cleared; });
}

bool keeps_room_uncleared(const FloorItem& item) {
  return info(item.kind).money;
}

// Runs after a hit that the boss survived. Exactly half counts: with a top health of 80, the boss
// turns angry at 40. The angry flag keeps later hits from announcing it again.
void anger_at_half_health(Game& game, Cell at) {
  Boss& boss = *game.boss;
  if (boss.health > boss.top_health / 2.0 || boss.angry)
    return;
  boss.angry = true;
  game.play_at({.group = "boss_angry", .cell = at, .delay_seconds = 0.2});
  game.say(fill("The {} is angry!", boss_info(boss.number).name), Interrupt::No);
}

// Boss 3 is worth 100 * 3 + 400 = 700 points before the difficulty's factor; rounding comes last,
// on the whole product.
void award_boss_points(Game& game, uint32_t n, std::string_view name) {
  const int64_t won_points = round_half_away((BOSS_POINTS_PER_NUMBER * n + BOSS_POINTS_BASE) *
                                             info(game.difficulty).points_factor);
  game.points += won_points;
  game.play(Cue::Points, {.delay_seconds = 1.0});
  game.say(boss_beaten_sentence(name, count(won_points)), Interrupt::No);
}

// For boss 3 and a draw of 20, the money is (20 + 50) * 3 = 210 before the difficulty's factor.
void award_boss_money(Game& game, uint32_t n) {
  const uint64_t r = game.rng.below(BOSS_MONEY_DRAW);
  const int64_t won_money = round_half_away(static_cast<double>(r + BOSS_MONEY_BASE) * n *
                                            info(game.difficulty).boss_money_factor);
  game.money += won_money;
  game.say(boss_reward_money_sentence(count(won_money)), Interrupt::No);
}

void award_boss_prize(Game& game) {
  const DifficultyInfo& rules = info(game.difficulty);
  // The low two bits give 0 to 3, so the cast relies on PrizeKind having a kind for each of those
  // values.
  const auto prize = static_cast<PrizeKind>(game.rng.next_u64() & 3);
  int64_t& uses = game.prizes[index_of(prize)];
  game.play(Cue::BossPrize, {.delay_seconds = 2.0});
  if (uses < rules.most_prize_uses) {
    // Tops up without passing the limit: with 4 uses held, a limit of 5 and 3 uses per prize, only
    // 1 is added.
    uses += std::min(rules.most_prize_uses - uses, rules.uses_per_prize);
    game.selected_prize = prize;
    game.say(boss_prize_won_sentence(name_of(prize), count(uses)), Interrupt::No);
  } else {
    game.say(
        fill("Boss prize: {}, but you already have the most uses you can hold.", name_of(prize)),
        Interrupt::No);
  }
}

// Draws only among the kinds still below their limit, so an upgrade is never wasted on a full one.
// With none left it returns before the draw, since there would be nothing to choose from.
void award_part_upgrade(Game& game) {
  std::vector<UpgradeKind> candidates;
  for (size_t k = 0; k < UPGRADE_KIND_COUNT; ++k)
    if (game.upgrades[k] < MOST_UPGRADES_OF_A_KIND)
      candidates.push_back(static_cast<UpgradeKind>(k));
  game.play(Cue::PartUpgrade, {.delay_seconds = 3.0});
  if (candidates.empty()) {
    game.say("Your computer has every upgrade it can hold.", Interrupt::No);
    return;
  }
  const UpgradeKind upgrade = candidates[game.rng.choose_index(candidates.size())];
  ++game.upgrades[index_of(upgrade)];
  game.say(fill("Part upgrade: {}!", name_of(upgrade)), Interrupt::No);
}

void grow_stronger(Game& game) {
  ++game.bosses_beaten;
  game.top_health += HEALTH_PER_BOSS;
  // Top health is raised first, so a player at full health gains the whole amount: 100 of 100
  // becomes 110 of 110, and 40 of 100 becomes 50 of 110.
  game.health = std::min(game.health + HEALTH_PER_BOSS, game.top_health);
  if (above_low_health(game))
    game.low_health = false;
  game.say(fill("More power! Your top health is now {}, and your hits are stronger.",
                number(static_cast<uint64_t>(game.top_health))),
           Interrupt::No);
}

// Bosses 5, 10, 15 and so on give a life, unless the difficulty's limit is reached. An empty limit
// means lives are not capped.
void award_free_life(Game& game, uint32_t n) {
  const std::optional<int64_t> most = info(game.difficulty).lives_limit;
  if (n % FREE_LIFE_EVERY != 0 || (most && game.lives >= *most))
    return;
  ++game.lives;
  game.say(free_life_sentence(count(game.lives)), Interrupt::No);
}

// The fanfare's sounds are spread by their delays while the sentences are spoken.
void beat_boss(Game& game, Cell at) {
  // The number and name are read before the reset, which destroys the boss; the rewards below need
  // both.
  const uint32_t n = game.boss->number;
  const std::string_view name = boss_info(n).name;
  game.boss.reset();
  game.play_at({.group = "boss_defeated", .cell = at});
  game.current_room().things.clear();
  game.projectiles.clear();
  game.bombs.clear();

  award_boss_points(game, n, name);
  award_boss_money(game, n);
  award_boss_prize(game);
  award_part_upgrade(game);
  grow_stronger(game);
  game.play(Cue::LevelComplete, {.delay_seconds = 4.0});
  game.say(fill("Level {} complete!", number(n)), Interrupt::No);
  award_free_life(game, n);

  // Keys still held at the winning blow are let go, so walking and attacking don't carry on past
  // the fight.
  game.held_directions.clear();
  game.attack_held = false;
  game.state = game_state::LevelDone{LEVEL_DONE_SECONDS};
}

}  // namespace

// Rooms are counted from 0 but spoken from 1. The number of things is added only when asked for
// and when there are some.
std::string room_announcement(const Game& game, ThingsToSmash things) {
  const Room& here = game.current_room();
  const std::string text = room_sentence(game.room + 1, game.rooms.size(), info(here.kind).name);
  if (things == ThingsToSmash::Tell && !here.things.empty())
    return room_with_things_sentence(text, here.things.size());
  return text;
}

// Sets up the player but no rooms, so start_level has to run before anything asks for the current
// room.
Game starting_game(Computer computer, Difficulty difficulty, uint64_t seed) {
  Game game;
  game.rng = Rng(seed);
  game.computer = computer;
  game.difficulty = difficulty;
  game.lives = info(difficulty).starting_lives;
  game.top_health = computer == Computer::Apple ? STARTING_HEALTH_APPLE : STARTING_HEALTH;
  game.health = game.top_health;
  game.weapons = {Weapon::Fists, Weapon::PowerCord};
  game.weapon = Weapon::Fists;
  game.ambience_timer = FIRST_AMBIENCE_SECONDS;
  return game;
}

Game new_game(Computer computer, Difficulty difficulty, uint64_t seed) {
  Game game = starting_game(computer, difficulty, seed);
  game.say(fill("A new game on {}, as an {} computer.", name_of(difficulty), name_of(computer)),
           Interrupt::No);
  game.start_level(1, LevelStart::Fresh);
  return game;
}

// Builds the level and resets what belongs to the old one: position, boss, shots, bombs, held keys
// and timers. Health, points, money and prizes are left alone, so callers that want full health
// set it first. The kind of start changes only what is heard.
void Game::start_level(uint32_t new_level, LevelStart how) {
  level = new_level;
  LevelRequest request;
  request.level = level;
  request.computer = computer;
  request.difficulty = difficulty;
  request.lives = lives;
  // Counts power supplies both carried and already used: 2 carried and 1 used make 3. A negative
  // carried count is taken as 0.
  request.power_supplies_had =
      static_cast<uint32_t>(std::max<int64_t>(carried[index_of(PickupKind::PowerSupply)], 0)) +
      power_supplies_used;
  request.owned_weapons = weapons;
  rooms = generate_level(request, rng, item_ids);

  room = 0;
  const Cell start = centre_cell(rooms.front());
  x = start.x;
  y = start.y;
  facing = Direction::North;
  boss.reset();
  boss_arrival.reset();
  projectiles.clear();
  bombs.clear();
  held_directions.clear();
  queued_direction.reset();
  attack_held = false;
  stun_timer = 0.0;
  jump_timer = 0.0;
  beep_active = false;
  state = game_state::Playing{};

  if (how == LevelStart::Restart) {
    play(Cue::LevelRestart);
    say(fill("Level {}, from the start. You kept everything you collected.", number(level)),
        Interrupt::No);
  } else {
    play(Cue::Announce);
    play(Cue::LevelStart);
    say(fill("Level {}. The {} is waiting in the last room.", number(level), boss_info(level).name),
        Interrupt::No);
  }
  say(room_announcement(*this, ThingsToSmash::Tell), Interrupt::No);
}

// Marks the current room cleared once nothing is left to smash and no money lies on the floor;
// other items may stay. A room already cleared returns at once, so its sound and sentence come
// only once.
void Game::check_room_cleared() {
  Room& here = current_room();
  if (here.cleared)
    return;
  if (!here.things.empty() ||
      std::any_of(here.items.begin(), here.items.end(), keeps_room_uncleared))
    return;
  here.cleared = true;
  play(Cue::PointsSoft);

  const bool in_last_room = room + 1 == rooms.size();
  if (!every_room_cleared(rooms)) {
    say(in_last_room ? "This is the last room. Clear every other room, and the boss comes out."
                     : "Room cleared! The doors are open.",
        Interrupt::No);
    return;
  }
  // The last room was cleared earlier, so the boss is called when the player walks in there, by
  // the step through the door.
  if (!in_last_room) {
    say("Room cleared! The doors are open.", Interrupt::No);
    say("Every room is clear! Go to the last room. The boss is waiting.", Interrupt::No);
    return;
  }
  // The practice room has no boss to call out.
  if (!boss && !boss_arrival && !practice) {
    play(Cue::LastRoomCleared);
    boss_arrival = BOSS_ARRIVAL_SECONDS;
    door_heard = false;
  }
}

// A raised shield takes the whole hit and only the miss is heard. Otherwise the weapon's sound, if
// given, is followed 0.05 seconds later by the boss's own.
void Game::hit_boss(double damage, std::optional<std::string_view> hit_sound,
                    double delay_seconds) {
  if (!boss)
    return;
  const Cell at = {boss->x, boss->y};
  if (boss->shield_up) {
    play_at({.group = "hit_miss", .cell = at, .loudness = 0.9, .delay_seconds = delay_seconds});
    return;
  }
  boss->health -= damage;
  if (hit_sound)
    play_at({.group = *hit_sound, .cell = at, .loudness = 0.8, .delay_seconds = delay_seconds});
  play_at({.group = "boss_hit",
           .cell = at,
           .loudness = 0.9,
           .delay_seconds = delay_seconds + BOSS_HIT_SOUND_DELAY});
  // Zero health counts as beaten. The boss is gone once beat_boss returns, so nothing after this
  // may read it.
  if (boss->health > 0.0)
    anger_at_half_health(*this, at);
  else
    beat_boss(*this, at);
}

// After the last level the game is won and no new level starts. Otherwise health carries over
// unless the difficulty refills it.
void Game::next_level() {
  if (level >= LAST_LEVEL) {
    state = game_state::Won{};
    say(every_level_beaten_sentence(count(points)), Interrupt::Yes);
    return;
  }
  if (info(difficulty).full_health_next_level) {
    health = top_health;
    low_health = false;
  }
  start_level(level + 1, LevelStart::Fresh);
}

// Refills health whatever the difficulty, then builds the same level number again with the
// announcement of a fresh start.
void Game::replay_level() {
  health = top_health;
  low_health = false;
  start_level(level, LevelStart::Fresh);
}

}  // namespace tinbrawl
