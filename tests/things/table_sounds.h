/*
 * Flattens the game's data tables into one list of row name and sound group, so that a test can
 * check the groups in a single loop. A local helper does the adding and drops empty groups; the
 * loops after it walk one table each, and the list keeps table order and repeated groups.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "things/bosses.h"
#include "things/floor_items.h"
#include "things/pickups.h"
#include "things/rooms.h"
#include "things/sound_cues.h"
#include "things/thing_kinds.h"
#include "things/weapons.h"

namespace tinbrawl {

// Every sound group a table names, with the row it comes from; empty columns are left out.
inline std::vector<std::pair<std::string, std::string_view>> table_sounds() {
  std::vector<std::pair<std::string, std::string_view>> sounds;
  const auto add = [&sounds](std::string_view row, std::string_view group) {
    // An empty column means the row has no such sound, so passing it on would report a missing
    // group that nobody asked for. The row name is copied, while the group stays a view of the
    // table's text.
    if (!group.empty())
      sounds.emplace_back(std::string(row), group);
  };
  for (const ThingKindInfo& k : THING_KINDS) {
    for (const std::string_view group :
         {k.locator, k.smash_sound, k.behaviour_sound, k.attack_sound, k.shot_sound, k.hurt_sound,
          k.nearly_smashed_sound})
      add(k.name, group);
  }
  for (const PickupInfo& p : PICKUPS) {
    for (const std::string_view group : {p.pickup_sound, p.use_sound, p.locator})
      add(p.name, group);
  }
  for (const AmmoInfo& a : AMMO_KINDS) add(a.name, a.pickup_sound);
  for (const FloorItemKindInfo& f : FLOOR_ITEM_KINDS) {
    add(f.name, f.locator);
    add(f.name, f.pickup_sound);
  }
  for (const RoomKindInfo& r : ROOM_KINDS) {
    for (const std::string_view group : {r.ambience, r.one_off_sound, r.one_off_alternative})
      add(r.name, group);
  }
  for (const WeaponInfo& w : WEAPONS) {
    add(w.name, w.swing_sound);
    add(w.name, w.hit_sound);
  }
  for (const BossInfo& b : BOSSES) add(b.name, b.locator);
  for (const BossMissile& m : BOSS_MISSILES) {
    // Missiles share one fixed label, so a failure shows the group but not which missile row named
    // it.
    add("boss missile", m.launch_sound);
    add("boss missile", m.flying_sound);
  }
  for (const FootstepInfo& f : FOOTSTEP_TABLE) add(f.floor_name, f.group);
  for (const SoundCue& c : SOUND_CUES) add("cue", c.group);
  return sounds;
}

}  // namespace tinbrawl
