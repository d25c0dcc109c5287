/*
 * Gives the save tests one fixed save in two forms, a struct and the exact text of its body, which
 * are compared in both directions and so must be changed together.
 */
#pragma once

#include "saves/save_data.h"

namespace tinbrawl {

// The save of an Intel on Normal after level 3, with something in every list.
inline SaveData sample_save() {
  SaveData data;
  data.difficulty = Difficulty::Normal;
  data.computer = Computer::Intel;
  data.level_done = 3;
  data.money = 420;
  data.points = 1875;
  data.lives = 3;
  data.health = 100;
  data.top_health = 110;
  data.ammo = {15, 25, 0, 0, 0, 0};
  data.carried = {2, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  data.prizes = {3, 0, 0, 0};
  data.weapons = {Weapon::Fists, Weapon::PowerCord, Weapon::Keyboard, Weapon::Cds, Weapon::Hammer};
  data.upgrades = {0, 0, 1, 0, 0};
  data.power_supplies_used = 0;
  data.bosses_beaten = 3;
  return data;
}

// The strikes line has no field in the struct: body_text takes that count as a separate argument,
// 0 for this text.
inline constexpr const char* SAMPLE_BODY =
    "version=0.3.0\ndifficulty=Normal\ncomputer=Intel\nlevel_done=3\nmoney=420\npoints=1875\n"
    "lives=3\nhealth=100\ntop_health=110\nammo=15,25,0,0,0,0\ncarried=2,0,1,0,0,0,0,0,0,0\n"
    "prizes=3,0,0,0\nweapons=Fists,PowerCord,Keyboard,Cds,Hammer\nupgrades=0,0,1,0,0\n"
    "power_supplies_used=0\nbosses_beaten=3\nstrikes=0\n";

}  // namespace tinbrawl
