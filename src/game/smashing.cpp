#include <array>

#include "game/flow.h"
#include "game/game.h"
#include "things/difficulty.h"
#include "things/thing_kinds.h"

namespace tinbrawl {

namespace {

// Money a smashed thing may leave behind, by difficulty.
constexpr std::array<uint64_t, DIFFICULTY_COUNT> MONEY_DROP = {15, 10, 8, 5};
constexpr double MONEY_DROP_CHANCE = 0.25;
constexpr double MOUSE_DROP_CHANCE = 0.5;

// The old hard drive clicks once when its health first falls to this, times the difficulty's
// toughness: it tells the player the drive is nearly done.
constexpr double HARD_DRIVE_CLICK_HEALTH = 24.0;

FloorItem floor_item(FloorItemKind kind, int32_t x, int32_t y, uint64_t value, uint32_t id) {
  FloorItem item;
  item.kind = kind;
  item.value = value;
  item.id = id;
  item.x = x;
  item.y = y;
  item.up_high = false;
  return item;
}

}  // namespace

void Game::hit_thing(size_t thing_index, double damage, double delay_seconds) {
  Room& here = current_room();
  if (thing_index >= here.things.size())
    return;
  Thing& thing = here.things[thing_index];
  thing.health -= damage;

  if (thing.health > 0.0) {
    switch (thing.kind) {
      case ThingKind::PunchCards:
        play_at({.group = "hit_paper",
                 .cell = {thing.x, thing.y},
                 .loudness = 0.5,
                 .delay_seconds = delay_seconds});
        break;
      case ThingKind::FloppyDisk:
      case ThingKind::Cassette:
      case ThingKind::Floppy35:
        play_at({.group = "hit_disc",
                 .cell = {thing.x, thing.y},
                 .loudness = 0.4,
                 .delay_seconds = delay_seconds});
        break;
      case ThingKind::HardDrive:
        if (!thing.screeched &&
            thing.health <= HARD_DRIVE_CLICK_HEALTH * info(difficulty).toughness) {
          thing.screeched = true;
          play_at({.group = "hd_click",
                   .cell = {thing.x, thing.y},
                   .delay_seconds = delay_seconds + 0.1});
        }
        break;
      default:
        break;
    }
    return;
  }

  const Thing smashed = thing;
  here.things.erase(here.things.begin() + static_cast<std::ptrdiff_t>(thing_index));
  const ThingKindInfo& kind = info(smashed.kind);
  play_at(
      {.group = kind.smash_sound, .cell = {smashed.x, smashed.y}, .delay_seconds = delay_seconds});
  points += round_half_away(static_cast<double>(base_points_on_level(smashed.kind, level)) *
                            info(difficulty).points_factor);
  if (smashed.kind == ThingKind::BallMouse && rng.chance(MOUSE_DROP_CHANCE))
    here.items.push_back(
        floor_item(FloorItemKind::Mouse, smashed.x, smashed.y, 0, item_ids.take()));
  if (rng.chance(MONEY_DROP_CHANCE)) {
    here.items.push_back(floor_item(FloorItemKind::Money, smashed.x, smashed.y,
                                    MONEY_DROP[index_of(difficulty)], item_ids.take()));
    play_at({.group = "money_drop",
             .cell = {smashed.x, smashed.y},
             .loudness = 0.8,
             .delay_seconds = delay_seconds + 0.4});
  }
  beep_active = false;
  check_room_cleared();
}

}  // namespace tinbrawl
