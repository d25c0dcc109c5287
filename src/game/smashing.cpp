
/*
 * Applies damage to one thing in the current room and carries out what follows. A thing that
 * survives may play a hurt sound and a warning; one that is smashed leaves the room, scores points
 * and may drop items, and then the room is checked for being cleared. The delay moves the sounds
 * alone, while health, points and drops change at once.
 */
#include "game/flow.h"
#include "game/game.h"
#include "things/difficulty.h"
#include "things/thing_kinds.h"

namespace tinbrawl {

namespace {

constexpr double MONEY_DROP_CHANCE = 0.25;
constexpr double MOUSE_DROP_CHANCE = 0.5;

constexpr double NEARLY_SMASHED_DELAY = 0.1;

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

// An index past the end is ignored. Smashing erases the entry, so later things move down one index
// and a caller holding indices must allow for that.
void Game::hit_thing(size_t thing_index, double damage, double delay_seconds) {
  Room& here = current_room();
  if (thing_index >= here.things.size())
    return;
  Thing& thing = here.things[thing_index];
  thing.health -= damage;

  if (thing.health > 0.0) {
    const ThingKindInfo& kind = info(thing.kind);
    if (!kind.hurt_sound.empty())
      play_at({.group = kind.hurt_sound,
               .cell = {thing.x, thing.y},
               .loudness = kind.hurt_loudness,
               .delay_seconds = delay_seconds});
    // With a threshold of 2 and a toughness of 1.5, the warning plays at 3 health or less. The
    // screeched flag stops it repeating on later hits.
    if (!kind.nearly_smashed_sound.empty() && !thing.screeched &&
        thing.health <= kind.nearly_smashed_health * info(difficulty).toughness) {
      thing.screeched = true;
      play_at({.group = kind.nearly_smashed_sound,
               .cell = {thing.x, thing.y},
               .delay_seconds = delay_seconds + NEARLY_SMASHED_DELAY});
    }
    return;
  }

  // Copied because the erase below leaves the reference to this thing invalid.
  const Thing smashed = thing;
  here.things.erase(here.things.begin() + static_cast<std::ptrdiff_t>(thing_index));
  const ThingKindInfo& kind = info(smashed.kind);
  play_at(
      {.group = kind.smash_sound, .cell = {smashed.x, smashed.y}, .delay_seconds = delay_seconds});
  points += round_half_away(static_cast<double>(base_points_on_level(smashed.kind, level)) *
                            info(difficulty).points_factor);
  // The chance is drawn for mouse-dropping kinds alone, so other kinds use up no random number
  // here.
  if (kind.drops_mouse && rng.chance(MOUSE_DROP_CHANCE))
    here.items.push_back(
        floor_item(FloorItemKind::Mouse, smashed.x, smashed.y, 0, item_ids.take()));
  if (rng.chance(MONEY_DROP_CHANCE)) {
    here.items.push_back(floor_item(FloorItemKind::Money, smashed.x, smashed.y,
                                    info(difficulty).money_drop, item_ids.take()));
    play_at({.group = "money_drop",
             .cell = {smashed.x, smashed.y},
             .loudness = 0.8,
             .delay_seconds = delay_seconds + 0.4});
  }
  beep_active = false;
  check_room_cleared();
}

}  // namespace tinbrawl
