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

}  // namespace

std::string room_announcement(const Game& game, ThingsToSmash things) {
  const Room& here = game.current_room();
  const std::string text = room_sentence(game.room + 1, game.rooms.size(), info(here.kind).name);
  if (things == ThingsToSmash::Tell && !here.things.empty())
    return room_with_things_sentence(text, here.things.size());
  return text;
}

Game new_game(Computer computer, Difficulty difficulty, uint64_t seed) {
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
  game.say(fill("A new game on {}, as an {} computer.", name_of(difficulty), name_of(computer)),
           Interrupt::No);
  game.start_level(1, LevelStart::Fresh);
  return game;
}

void Game::start_level(uint32_t new_level, LevelStart how) {
  level = new_level;
  LevelRequest request;
  request.level = level;
  request.computer = computer;
  request.difficulty = difficulty;
  request.lives = lives;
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
  ready_for_shop = false;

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
  if (!in_last_room) {
    say("Room cleared! The doors are open.", Interrupt::No);
    say("Every room is clear! Go to the last room. The boss is waiting.", Interrupt::No);
    return;
  }
  if (!boss && !boss_arrival) {
    play(Cue::LastRoomCleared);
    boss_arrival = BOSS_ARRIVAL_SECONDS;
    door_heard = false;
  }
}

void Game::hit_boss(double damage, std::optional<std::string_view> hit_sound,
                    double delay_seconds) {
  if (!boss)
    return;
  const int32_t bx = boss->x;
  const int32_t by = boss->y;
  if (boss->shield_up) {
    play_at(
        {.group = "hit_miss", .cell = {bx, by}, .loudness = 0.9, .delay_seconds = delay_seconds});
    return;
  }
  boss->health -= damage;
  if (hit_sound)
    play_at(
        {.group = *hit_sound, .cell = {bx, by}, .loudness = 0.8, .delay_seconds = delay_seconds});
  play_at({.group = "boss_hit",
           .cell = {bx, by},
           .loudness = 0.9,
           .delay_seconds = delay_seconds + 0.05});

  if (boss->health > 0.0) {
    if (boss->health <= boss->top_health / 2.0 && !boss->angry) {
      boss->angry = true;
      play_at({.group = "boss_angry", .cell = {bx, by}, .delay_seconds = 0.2});
      say(fill("The {} is angry!", boss_info(boss->number).name), Interrupt::No);
    }
    return;
  }

  // Beaten: the fanfare's sounds are spread by their delays while the sentences are spoken.
  const uint32_t n = boss->number;
  const std::string_view name = boss_info(n).name;
  const DifficultyInfo& rules = info(difficulty);
  boss.reset();
  play_at({.group = "boss_defeated", .cell = {bx, by}});
  current_room().things.clear();
  projectiles.clear();
  bombs.clear();

  const int64_t won_points = round_half_away((100.0 * n + 400.0) * rules.points_factor);
  points += won_points;
  play(Cue::Points, {.delay_seconds = 1.0});
  say(boss_beaten_sentence(name, count(won_points)), Interrupt::No);

  const uint64_t r = rng.below(101);
  const int64_t won_money =
      round_half_away(static_cast<double>(r + 50) * n * rules.boss_money_factor);
  money += won_money;
  say(boss_reward_money_sentence(count(won_money)), Interrupt::No);

  const auto prize = static_cast<PrizeKind>(rng.next_u64() & 3);
  int64_t& uses = prizes[index_of(prize)];
  play(Cue::BossPrize, {.delay_seconds = 2.0});
  if (uses < rules.most_prize_uses) {
    uses += std::min(rules.most_prize_uses - uses, rules.uses_per_prize);
    selected_prize = prize;
    say(boss_prize_won_sentence(name_of(prize), count(uses)), Interrupt::No);
  } else {
    say(fill("Boss prize: {}, but you already have the most uses you can hold.", name_of(prize)),
        Interrupt::No);
  }

  std::vector<UpgradeKind> candidates;
  for (size_t k = 0; k < UPGRADE_KIND_COUNT; ++k)
    if (upgrades[k] < MOST_UPGRADES_OF_A_KIND)
      candidates.push_back(static_cast<UpgradeKind>(k));
  play(Cue::PartUpgrade, {.delay_seconds = 3.0});
  if (!candidates.empty()) {
    const UpgradeKind upgrade = candidates[rng.choose_index(candidates.size())];
    ++upgrades[index_of(upgrade)];
    say(fill("Part upgrade: {}!", name_of(upgrade)), Interrupt::No);
  } else {
    say("Your computer has every upgrade it can hold.", Interrupt::No);
  }

  ++bosses_beaten;
  top_health += HEALTH_PER_BOSS;
  health = std::min(health + HEALTH_PER_BOSS, top_health);
  if (above_low_health(*this))
    low_health = false;
  say(fill("More power! Your top health is now {}, and your hits are stronger.",
           number(static_cast<uint64_t>(top_health))),
      Interrupt::No);

  play(Cue::LevelComplete, {.delay_seconds = 4.0});
  say(fill("Level {} complete!", number(n)), Interrupt::No);

  if (n % FREE_LIFE_EVERY == 0 && (!rules.lives_limit || lives < *rules.lives_limit)) {
    ++lives;
    say(free_life_sentence(count(lives)), Interrupt::No);
  }

  held_directions.clear();
  attack_held = false;
  state = game_state::LevelDone{LEVEL_DONE_SECONDS};
}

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

void Game::replay_level() {
  health = top_health;
  low_health = false;
  start_level(level, LevelStart::Fresh);
}

}  // namespace tinbrawl
