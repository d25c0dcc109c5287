/*
 * Fills laid-out rooms with things, money, pickups, ammunition and a few finds placed once per
 * level. All draws come from one generator in a fixed order, so adding, dropping or moving a draw
 * changes what is placed after it. A record of held cells is built for each room first; placements
 * claim their cells there, and a full room refuses more. Rooms are filled one after another, then
 * the backup disks, the power supply and the weapon go to drawn rooms, where they compete for the
 * cells still free.
 */
#include "level/population.h"

#include <algorithm>
#include <array>
#include <optional>

#include "things/difficulty.h"
#include "things/thing_kinds.h"

namespace tinbrawl {
namespace {

constexpr uint64_t LARGE_ROOM_CELLS = 400;
constexpr double UP_HIGH_CHANCE = 0.25;
constexpr double BACKUP_DISK_UP_HIGH_CHANCE = 1.0 / 3.0;

// A stack is a candidate from first_level on; for_apple = false keeps it out of levels made for an
// Apple computer.
struct AmmoStack {
  AmmoKind kind;
  uint64_t count;
  uint32_t first_level;
  bool for_apple;
};

// The candidates of a room's ammo stack, in the order the pick reads them.
constexpr std::array<AmmoStack, 5> AMMO_STACKS = {{
    {.kind = AmmoKind::Cds, .count = 10, .first_level = 1, .for_apple = true},
    {.kind = AmmoKind::FloppyDisks, .count = 10, .first_level = 1, .for_apple = true},
    {.kind = AmmoKind::Screws, .count = 25, .first_level = 1, .for_apple = false},
    {.kind = AmmoKind::LaserCharges, .count = 10, .first_level = 6, .for_apple = true},
    {.kind = AmmoKind::TonerCartridges, .count = 1, .first_level = 6, .for_apple = true},
}};

constexpr std::array<Weapon, 5> FINDABLE_WEAPONS = {Weapon::Keyboard, Weapon::MouseCord,
                                                    Weapon::Cds, Weapon::Stars, Weapon::Mice};

// Health pickups by the draw r: below each bound, that kind.
struct HealthPickupBound {
  double below;
  PickupKind kind;
};
// The bounds must rise, since the first one above r wins. They give shares of 50, 30 and 15
// percent, and the remaining 5 percent go to the restore disk.
constexpr std::array<HealthPickupBound, 3> HEALTH_PICKUP_BOUNDS = {{
    {.below = 0.5, .kind = PickupKind::CompressedAir},
    {.below = 0.8, .kind = PickupKind::Coolant},
    {.below = 0.95, .kind = PickupKind::Antivirus},
}};

constexpr std::array<PickupKind, 3> POWER_BOOSTS = {
    PickupKind::TurboButton, PickupKind::MathCoprocessor, PickupKind::ThermalPaste};

// The cells of one room that something holds. The number of things a level asks for grows with
// the level without end, but a room holds one per cell: once no cell is free, placing in that
// room stops, where the plain search would spend its 10000 tries on every further thing.
class Occupancy {
 public:
  Occupancy(const Room& room, uint32_t room_index)
      : width_(room.width), taken_(static_cast<size_t>(room.width) * room.height, 0) {
    for (int32_t y = 0; y < room.height; ++y)
      for (int32_t x = 0; x < room.width; ++x)
        if (fixed_cell(room, room_index, {x, y}))
          take({x, y});
    // free_ is still 0 while the fixed cells are marked, so take only counts them; the real number
    // of free cells is set here, once.
    free_ = taken_.size() - taken_count_;
  }

  bool full() const { return free_ == 0; }
  bool taken(Cell cell) const { return taken_[index(cell)] != 0; }

  void take(Cell cell) {
    uint8_t& taken = taken_[index(cell)];
    // Taking a cell twice counts once, or free_ would reach 0 too early.
    if (taken)
      return;
    taken = 1;
    ++taken_count_;
    // free_ can already be 0 here, during construction or after give_up, and being unsigned it
    // would wrap.
    if (free_ > 0)
      --free_;
  }

  // After 10000 refused tries the room counts as full even when a cell is left, so that the
  // fallback cell cannot take every further placement's whole search.
  void give_up() { free_ = 0; }

 private:
  size_t index(Cell cell) const {
    // Cells are stored row by row: in a room 7 wide, cell (2, 3) is entry 3 * 7 + 2 = 23. The cell
    // must lie inside the room, as nothing checks it here.
    return static_cast<size_t>(cell.y) * static_cast<size_t>(width_) + static_cast<size_t>(cell.x);
  }

  int32_t width_;
  std::vector<uint8_t> taken_;
  size_t taken_count_ = 0;
  size_t free_ = 0;
};

// Does one population run over the caller's rooms, holding references to them, the request and the
// generator. The occupancy records are made in the constructor from fixed cells alone, so the
// doors must be final and the rooms still without things and items.
class Populator {
 public:
  Populator(std::vector<Room>& rooms, const LevelRequest& request, Rng& rng, FloorItemIds& item_ids)
      : rooms_(rooms),
        request_(request),
        rng_(rng),
        item_ids_(item_ids),
        difficulty_(info(request.difficulty)) {
    occupancy_.reserve(rooms.size());
    for (uint32_t i = 0; i < rooms.size(); ++i) occupancy_.emplace_back(rooms[i], i);
  }

  void run() {
    for (uint32_t i = 0; i < rooms_.size(); ++i) populate_room(i);
    place_backup_disks();
    place_power_supply();
    place_found_weapon();
  }

 private:
  bool owns(Weapon w) const {
    return std::find(request_.owned_weapons.begin(), request_.owned_weapons.end(), w) !=
           request_.owned_weapons.end();
  }

  uint32_t random_room() { return static_cast<uint32_t>(rng_.below(rooms_.size())); }

  bool room_full(uint32_t room_index) const { return occupancy_[room_index].full(); }

  // The same draws and the same cell as random_free_cell, found without rescanning the room.
  Cell free_cell(uint32_t room_index) {
    Occupancy& occupancy = occupancy_[room_index];
    for (int attempt = 0; attempt < FREE_CELL_TRIES; ++attempt) {
      const Cell cell = draw_cell(rooms_[room_index], rng_);
      if (!occupancy.taken(cell)) {
        // The cell is claimed as it is handed out, so callers need not mark it and the next search
        // already avoids it.
        occupancy.take(cell);
        return cell;
      }
    }
    occupancy.give_up();
    return CROWDED_ROOM_FALLBACK;
  }

  ThingKind fighter_kind() {
    const uint32_t level = request_.level;
    // Level 1 takes no draw for the kind, unlike the levels after it.
    if (level == 1)
      return ThingKind::Printer;
    if (level < LEVEL_OF_TOUGHER_THINGS) {
      return rng_.next_f64() < 0.5 ? ThingKind::Printer : ThingKind::OldModem;
    }
    return pick_kind(ThingGroup::Fighter);
  }

  ThingKind passive_kind() {
    const uint32_t level = request_.level;
    if (level < LEVEL_OF_TOUGHER_THINGS) {
      // The first five passive kinds; joysticks are redrawn on the first two levels.
      for (;;) {
        // Relies on the first five values of ThingKind being passive kinds; reordering the enum
        // would change what appears here.
        const auto kind = static_cast<ThingKind>(rng_.below(5));
        if (kind != ThingKind::Joystick || level > 2)
          return kind;
      }
    }
    return pick_kind(ThingGroup::Passive);
  }

  // A pick among the kinds of a group that have appeared by this level, in table order.
  ThingKind pick_kind(ThingGroup group) {
    std::array<ThingKind, THING_KIND_COUNT> candidates;
    size_t count = 0;
    for (size_t k = 0; k < THING_KINDS.size(); ++k) {
      // The table index is turned into the kind, so the table must follow the enum's order. At
      // least one kind of the group has to qualify, because the pick below needs a nonempty range.
      if (THING_KINDS[k].group == group && THING_KINDS[k].first_level <= request_.level)
        candidates[count++] = static_cast<ThingKind>(k);
    }
    return candidates[rng_.below(count)];
  }

  // False, drawing nothing, when the room is full.
  bool add_thing(uint32_t room_index, ThingGroup group) {
    if (room_full(room_index))
      return false;
    const bool fighter = group == ThingGroup::Fighter;
    Thing thing;
    thing.kind = fighter ? fighter_kind() : passive_kind();
    const Cell cell = free_cell(room_index);
    thing.x = cell.x;
    thing.y = cell.y;
    const ThingKindInfo& kind = info(thing.kind);
    // The draw happens only for kinds that may be up high; the others leave the generator
    // untouched.
    thing.up_high = kind.may_be_up_high && rng_.next_f64() < 0.5;
    thing.health = base_health_on_level(thing.kind, request_.level) * difficulty_.toughness;
    // The random part gives things of one kind different first timers: fighters add up to 2 to
    // their kind's base, passive things start between 1 and 2.
    thing.action_timer = fighter ? kind.timer_base + 2.0 * rng_.next_f64() : 1.0 + rng_.next_f64();
    // Ids start at 1 and run on across all rooms, so they are unique within the level.
    thing.id = next_thing_id_++;
    rooms_[room_index].things.push_back(thing);
    return true;
  }

  // False, drawing nothing, when the room is full.
  bool add_item(uint32_t room_index, FloorItem item) {
    if (room_full(room_index))
      return false;
    const Cell cell = free_cell(room_index);
    item.x = cell.x;
    item.y = cell.y;
    // The id is taken only once the item has a place, so a refused item uses none up.
    item.id = item_ids_.take();
    rooms_[room_index].items.push_back(item);
    return true;
  }

  void add_pickup(uint32_t room_index, PickupKind kind) {
    // Checked here as well as in add_item, because the draw for up_high comes first and a full
    // room must not cause it.
    if (room_full(room_index))
      return;
    FloorItem item;
    item.kind = FloorItemKind::Pickup;
    item.pickup = kind;
    item.up_high = rng_.chance(UP_HIGH_CHANCE);
    add_item(room_index, item);
  }

  // Things, money, pickups and ammunition, in the order of their draws.
  void populate_room(uint32_t room_index) {
    place_things(room_index);
    place_money(room_index);
    place_pickups(room_index);
    place_ammo_stack(room_index);
  }

  // The first (level - 1) / 2 + 1 things are fighters, the rest passive.
  void place_things(uint32_t room_index) {
    const Room& room = rooms_[room_index];
    const uint32_t level = request_.level;
    // Level 1 gives 3 or 4 things, level 10 gives 3 to 9, and a large room gets one more.
    uint64_t count = rng_.below(level / 2 + 2) + 3;
    if (static_cast<uint64_t>(room.width) * static_cast<uint64_t>(room.height) >= LARGE_ROOM_CELLS)
      ++count;
    for (uint64_t j = 0; j < count; ++j) {
      // Fighters come first, so a small count can leave no passive things: level 9 puts 5 fighters
      // at the front, and a room with a count of 3 holds fighters only.
      const ThingGroup group = j <= (level - 1) / 2 ? ThingGroup::Fighter : ThingGroup::Passive;
      if (!add_thing(room_index, group))
        break;
    }
  }

  void place_money(uint32_t room_index) {
    // Two to four separate pins items, each on its own cell.
    const uint64_t pins = rng_.below(3) + 2;
    for (uint64_t i = 0; i < pins; ++i) {
      FloorItem item;
      item.kind = FloorItemKind::Pins;
      item.value = difficulty_.pins_value;
      if (!add_item(room_index, item))
        break;
    }
    if (rng_.chance(0.5)) {
      FloorItem item;
      item.kind = FloorItemKind::Board;
      item.value = difficulty_.board_value;
      add_item(room_index, item);
    }
  }

  void place_pickups(uint32_t room_index) {
    if (rng_.chance(0.5)) {
      const double r = rng_.next_f64();
      // Stays when r is at or above the last bound.
      PickupKind kind = PickupKind::RestoreDisk;
      for (const HealthPickupBound& bound : HEALTH_PICKUP_BOUNDS) {
        if (r < bound.below) {
          kind = bound.kind;
          break;
        }
      }
      add_pickup(room_index, kind);
    }
    // The three pickup draws are independent, so one room can get none or up to three pickups.
    if (rng_.chance(0.2))
      add_pickup(room_index, POWER_BOOSTS[rng_.below(POWER_BOOSTS.size())]);
    if (rng_.chance(0.15)) {
      add_pickup(room_index,
                 rng_.next_u64() % 2 == 0 ? PickupKind::SurgeProtector : PickupKind::Firewall);
    }
  }

  void place_ammo_stack(uint32_t room_index) {
    if (!rng_.chance(0.33))
      return;
    std::array<AmmoStack, AMMO_STACKS.size()> stacks;
    size_t stack_count = 0;
    for (const AmmoStack& stack : AMMO_STACKS) {
      // Filtering before the pick keeps the chances even among the stacks left: on level 1 an
      // Apple computer chooses between 2, the others among 3.
      if (stack.first_level <= request_.level &&
          (stack.for_apple || request_.computer != Computer::Apple))
        stacks[stack_count++] = stack;
    }
    const AmmoStack& stack = stacks[rng_.below(stack_count)];
    FloorItem item;
    item.kind = FloorItemKind::Ammo;
    item.ammo = stack.kind;
    item.ammo_count = stack.count;
    add_item(room_index, item);
  }

  void place_backup_disks() {
    const double r = rng_.next_f64();
    // One draw decides for the whole level: either the difficulty's full number of disks is tried
    // or none.
    const uint32_t count = r < difficulty_.backup_disk_probability ? difficulty_.backup_disks : 0;
    for (uint32_t placed = 0; placed < count; ++placed) {
      // Disks already counted in this loop are treated as lives. With 3 lives and a limit of 5,
      // the loop stops at placed = 2.
      if (difficulty_.lives_limit && request_.lives + placed >= *difficulty_.lives_limit)
        return;
      const uint32_t room_index = random_room();
      // A full room uses up its turn: placed still goes up, and the disk is not tried elsewhere.
      if (room_full(room_index))
        continue;
      FloorItem item;
      item.kind = FloorItemKind::BackupDisk;
      item.up_high = rng_.next_f64() < BACKUP_DISK_UP_HIGH_CHANCE;
      add_item(room_index, item);
    }
  }

  void place_power_supply() {
    // Returns before any draw once the player has had the most the difficulty allows, counting
    // used ones.
    if (request_.power_supplies_had >= difficulty_.most_power_supplies)
      return;
    if (!rng_.chance(0.2))
      return;
    add_pickup(random_room(), PickupKind::PowerSupply);
  }

  void place_found_weapon() {
    FloorItem item;
    item.kind = FloorItemKind::Weapon;
    if (request_.level == 1) {
      if (owns(Weapon::Keyboard))
        return;
      item.weapon = Weapon::Keyboard;
      // Level 1 has exactly two rooms, so this covers both. The keyboard is not left to chance
      // here, only its room is.
      add_item(static_cast<uint32_t>(rng_.below(2)), item);
      return;
    }
    if (!rng_.chance(0.6))
      return;
    std::array<Weapon, FINDABLE_WEAPONS.size()> left;
    size_t left_count = 0;
    for (Weapon w : FINDABLE_WEAPONS) {
      if (!owns(w))
        left[left_count++] = w;
    }
    // With all the findable weapons owned there is nothing to choose from, and the level gets no
    // weapon.
    if (left_count == 0)
      return;
    item.weapon = left[rng_.choose_index(left_count)];
    add_item(random_room(), item);
  }

  std::vector<Room>& rooms_;
  const LevelRequest& request_;
  Rng& rng_;
  FloorItemIds& item_ids_;
  const DifficultyInfo& difficulty_;
  // Runs parallel to rooms_: entry i describes room i, so rooms must not be added, removed or
  // moved during the run.
  std::vector<Occupancy> occupancy_;
  int32_t next_thing_id_ = 1;
};

}  // namespace

// Call it once per level, after the doors and the boss door are placed; the rooms' lists are
// filled in place.
void populate_level(std::vector<Room>& rooms, const LevelRequest& request, Rng& rng,
                    FloorItemIds& item_ids) {
  Populator(rooms, request, rng, item_ids).run();
}

}  // namespace tinbrawl
