/*
 * Drives the screen where the player browses the game's sounds by group and hears each one.
 * Constant tables name the sounds, GROUPS gathers them, and lines_of turns a group into the lines
 * the player moves through. The state lives in screen::LearnSounds: without a group, index picks a
 * group; with one, index picks a line. One-shots are sent once by start_line, while loops and
 * placed sounds are worked out from that state by learn_sounds_loops. Moving, pressing Enter and
 * the passing of time change the state, and Escape goes back one level at a time.
 */
#include "front/learn_sounds.h"

#include <algorithm>
#include <string>

#include "front/front.h"
#include "front/main_menu.h"
#include "front/pause_menu.h"
#include "game/sentences.h"
#include "game/wording.h"

namespace tinbrawl {

namespace {

using enum LearnPlay;
using enum LocatorSource;

// Table order is the order on the screen. The index on the screen counts lines, not entries,
// because a Locator entry gives two: here 0 and 1 are the punch cards' place, 2 their hit, 3 their
// smash, and 4 and 5 the floppy disk's place. Fields left out take the defaults of LearnEntry.
constexpr auto THINGS = std::to_array<LearnEntry>({
    {.group = "loc_punch_cards", .text = "Punch cards", .play = Locator, .source = Thing},
    {.group = "hit_paper", .text = "Punch cards: hit, not smashed yet"},
    {.group = "smash_punch_cards", .text = "Punch cards: smashed"},
    {.group = "loc_floppy525", .text = "Floppy disk", .play = Locator, .source = Thing},
    {.group = "hit_disc", .text = "Floppy disk, cassette or keyboard: hit, not smashed yet"},
    {.group = "smash_floppy525", .text = "Floppy disk: smashed"},
    {.group = "loc_floppy35",
     .text = "3 and a half inch floppy disk",
     .play = Locator,
     .source = Thing},
    {.group = "smash_floppy35", .text = "3 and a half inch floppy disk: smashed"},
    {.group = "loc_memory_chip", .text = "Memory chip", .play = Locator, .source = Thing},
    {.group = "chip_hop", .text = "Memory chip: it hops away"},
    {.group = "smash_memory_chip", .text = "Memory chip: smashed"},
    {.group = "loc_joystick", .text = "Joystick", .play = Locator, .source = Thing},
    {.group = "joystick_run", .text = "Joystick: it runs away"},
    {.group = "smash_joystick", .text = "Joystick: smashed"},
    {.group = "loc_cassette", .text = "Data cassette tape", .play = Locator, .source = Thing},
    {.group = "cassette_screech", .text = "Data cassette tape: it screeches"},
    {.group = "smash_cassette", .text = "Data cassette tape: smashed"},
    {.group = "loc_ram_stick", .text = "Stick of RAM", .play = Locator, .source = Thing},
    {.group = "smash_ram_stick", .text = "Stick of RAM: smashed"},
    {.group = "loc_ball_mouse", .text = "Ball mouse", .play = Locator, .source = Thing},
    {.group = "mouse_scurry", .text = "Ball mouse: it scurries away"},
    {.group = "dodge", .text = "A quick thing: it hops out of the way of your swing"},
    {.group = "smash_ball_mouse", .text = "Ball mouse: smashed"},
    {.group = "loc_printer", .text = "Dot matrix printer", .play = Locator, .source = Thing},
    {.group = "enemy_windup", .text = "A thing that fights back: it gets ready to attack"},
    {.group = "printer_attack", .text = "Dot matrix printer: it attacks"},
    {.group = "paper_flying", .text = "Dot matrix printer: its paper flying at you", .play = Loop},
    {.group = "smash_printer", .text = "Dot matrix printer: smashed"},
    {.group = "loc_modem", .text = "Old modem", .play = Locator, .source = Thing},
    {.group = "modem_blast", .text = "Old modem: it blasts along its row"},
    {.group = "smash_modem", .text = "Old modem: smashed"},
    {.group = "loc_dialup_modem", .text = "Dial-up modem", .play = Locator, .source = Thing},
    {.group = "dialup_blast", .text = "Dial-up modem: it blasts along its row"},
    {.group = "smash_dialup_modem", .text = "Dial-up modem: smashed"},
    {.group = "loc_floppy_drive", .text = "Floppy drive", .play = Locator, .source = Thing},
    {.group = "floppy_spit", .text = "Floppy drive: it spits a disk"},
    {.group = "floppy_flying", .text = "Floppy drive: its disk flying at you", .play = Loop},
    {.group = "smash_floppy_drive", .text = "Floppy drive: smashed"},
    {.group = "loc_hard_drive", .text = "Old hard drive", .play = Locator, .source = Thing},
    {.group = "hd_grind", .text = "Old hard drive: it grinds towards you"},
    {.group = "hd_click", .text = "Old hard drive: nearly smashed"},
    {.group = "smash_hard_drive", .text = "Old hard drive: smashed"},
    {.group = "loc_sound_card", .text = "Sound card", .play = Locator, .source = Thing},
    {.group = "soundcard_blast", .text = "Sound card: it blasts along its row"},
    {.group = "smash_sound_card", .text = "Sound card: smashed"},
    {.group = "loc_expansion_card", .text = "Expansion card", .play = Locator, .source = Thing},
    {.group = "smash_expansion_card", .text = "Expansion card: smashed"},
    {.group = "hit_miss", .text = "Your blow: it missed"},
    {.group = "money_drop", .text = "A smashed thing: it left money behind"},
});

// One locator stands for a whole kind of pickup: the entries from pickup_air to use_power_supply
// have no place of their own and come under loc_health. A volume set on a Locator entry would do
// nothing, since learn_sounds_loops doesn't hand it to locator_loop.
constexpr auto ITEMS = std::to_array<LearnEntry>({
    {.group = "loc_money",
     .text = "Money, gold pins or a gold-plated board",
     .play = Locator,
     .source = Item},
    {.group = "pickup_pins", .text = "Money or scrap gold pins: picked up"},
    {.group = "pickup_board", .text = "Gold-plated circuit board: picked up"},
    {.group = "points", .text = "Points"},
    {.group = "loc_health", .text = "A pickup for your health", .play = Locator, .source = Item},
    {.group = "pickup_air", .text = "Can of compressed air: picked up"},
    {.group = "use_air", .text = "Can of compressed air: used"},
    {.group = "pickup_coolant", .text = "Bottle of coolant: picked up"},
    {.group = "use_coolant", .text = "Bottle of coolant: used"},
    {.group = "pickup_antivirus", .text = "Antivirus scan: picked up"},
    {.group = "use_antivirus", .text = "Antivirus scan: used"},
    {.group = "pickup_restore", .text = "System restore disk: picked up"},
    {.group = "use_restore", .text = "System restore disk: used"},
    {.group = "pickup_power_supply", .text = "Bigger power supply: picked up"},
    {.group = "use_power_supply", .text = "Bigger power supply: used"},
    {.group = "loc_boost", .text = "A pickup that speeds you up", .play = Locator, .source = Item},
    {.group = "pickup_turbo", .text = "Turbo button: picked up"},
    {.group = "use_turbo", .text = "Turbo button: used"},
    {.group = "pickup_math", .text = "Math coprocessor chip: picked up"},
    {.group = "use_math", .text = "Math coprocessor chip: used"},
    {.group = "pickup_paste", .text = "Tube of thermal paste: picked up"},
    {.group = "use_paste", .text = "Tube of thermal paste: used"},
    {.group = "wears_off", .text = "A pickup's effect: it wears off"},
    {.group = "loc_protection",
     .text = "A pickup that protects you",
     .play = Locator,
     .source = Item},
    {.group = "pickup_surge", .text = "Surge protector: picked up"},
    {.group = "use_surge", .text = "Surge protector: used"},
    {.group = "surge_blocks", .text = "Surge protector: it blocks a blow"},
    {.group = "pickup_firewall", .text = "Firewall: picked up"},
    {.group = "use_firewall", .text = "Firewall: used"},
    {.group = "firewall_blocks", .text = "Firewall: it stops a shot"},
    {.group = "loc_extra_life",
     .text = "Backup disk, an extra life",
     .play = Locator,
     .source = Item},
    {.group = "pickup_backup", .text = "Backup disk: picked up"},
    {.group = "use_backup", .text = "Backup disk: it brings you back"},
    {.group = "loc_ammo",
     .text = "Ammunition, a weapon or a mouse",
     .play = Locator,
     .source = Item},
    {.group = "pickup_discs", .text = "CDs, floppy disks or mice: picked up"},
    {.group = "pickup_screws", .text = "Box of screws: picked up"},
    {.group = "pickup_laser", .text = "Laser charges: picked up"},
    {.group = "pickup_toner", .text = "Toner cartridges: picked up"},
    {.group = "inventory_open", .text = "What you are carrying: the list opens"},
    {.group = "next_item", .text = "The next pickup or boss prize: chosen"},
    {.group = "nothing_to_use", .text = "Nothing to use"},
});

// No entry here is a Locator, so line numbers and entry numbers are the same. The keyboard has a
// swing but no hit: that sound is hit_disc, which is listed with the things because floppy disks
// and cassettes share it.
constexpr auto WEAPONS_HEARD = std::to_array<LearnEntry>({
    {.group = "swing_fists", .text = "Fists: a punch"},
    {.group = "hit_fists", .text = "Fists: a hit"},
    {.group = "swing_power_cord", .text = "Power cord: a swing"},
    {.group = "hit_power_cord", .text = "Power cord: a hit"},
    {.group = "swing_keyboard", .text = "Keyboard: a swing"},
    {.group = "swing_mouse_cord", .text = "Mouse on a cord: a swing"},
    {.group = "hit_mouse_cord", .text = "Mouse on a cord: a hit"},
    {.group = "swing_hammer", .text = "Hammer: a swing"},
    {.group = "hit_hammer", .text = "Hammer: a hit"},
    {.group = "swing_bat", .text = "Baseball bat: a swing"},
    {.group = "hit_bat", .text = "Baseball bat: a hit"},
    {.group = "swing_crowbar", .text = "Crowbar: a swing"},
    {.group = "hit_crowbar", .text = "Crowbar: a hit"},
    {.group = "swing_crt", .text = "Old CRT monitor slam: a swing"},
    {.group = "hit_crt", .text = "Old CRT monitor slam: a hit"},
    {.group = "swing_sledge", .text = "Sledgehammer: a swing"},
    {.group = "hit_sledge", .text = "Sledgehammer: a hit"},
    {.group = "swing_magnet", .text = "Big magnet: a swing"},
    {.group = "hit_magnet", .text = "Big magnet: a hit"},
    {.group = "swing_lightning", .text = "Lightning cable whip: a lash"},
    {.group = "hit_lightning", .text = "Lightning cable whip: a hit"},
    {.group = "throw_cd", .text = "Throwing CDs: a throw"},
    {.group = "throw_star", .text = "Floppy disk throwing stars: a throw"},
    {.group = "hit_thrown_disc", .text = "A thrown CD or floppy disk: a hit"},
    {.group = "throw_mouse", .text = "Thrown mice: a throw"},
    {.group = "hit_thrown_mouse", .text = "A thrown mouse or the boomerang: a hit"},
    {.group = "throw_boomerang", .text = "Magic Mouse boomerang: a throw"},
    {.group = "boomerang_back", .text = "Magic Mouse boomerang: it comes back to you"},
    {.group = "shoot_screw", .text = "Screw launcher: a shot"},
    {.group = "screw_hit", .text = "Screw launcher: a hit"},
    {.group = "laser_fire", .text = "Laser: a shot"},
    {.group = "laser_hit", .text = "Laser: a hit"},
    {.group = "toner_throw", .text = "Toner bomb: a throw"},
    {.group = "toner_burst", .text = "Toner bomb: it bursts"},
    {.group = "weapon_switch", .text = "A weapon: taken in hand"},
    {.group = "out_of_ammo", .text = "Out of ammunition"},
    {.group = "targeting_beep", .text = "Targeting beep: something is in reach"},
    {.group = "targeting_on", .text = "Targeting beep: turned on"},
    {.group = "targeting_off", .text = "Targeting beep: turned off"},
});

// Room sounds are loops that play for as long as their line is selected, so they need the low
// volume given here; it is used as it stands. The door is the one Locator, and as its source isn't
// Boss, its walk takes in the stop up high.
constexpr auto DOORS_AND_ROOMS = std::to_array<LearnEntry>({
    {.group = "door_locator", .text = "A door", .play = Locator, .source = Door},
    {.group = "door_walk", .text = "A door: you walk through it"},
    {.group = "enter_room", .text = "A new room: you are in"},
    {.group = "status_cleared", .text = "The room: every thing smashed, the doors open"},
    {.group = "last_room_cleared", .text = "The last room: cleared, the boss is on its way"},
    {.group = "hidden_door", .text = "The hidden door to the boss: it opens"},
    {.group = "step_carpet_louder", .text = "Footsteps on carpet"},
    {.group = "step_linoleum", .text = "Footsteps on linoleum"},
    {.group = "step_tile_louder", .text = "Footsteps on tiles"},
    {.group = "step_concrete", .text = "Footsteps on concrete"},
    {.group = "step_wood", .text = "Footsteps on wood"},
    {.group = "wall_bump", .text = "A wall: you bumped into it"},
    {.group = "amb_office", .text = "An office: the room", .play = Loop, .volume = 0.3},
    {.group = "amb_hallway", .text = "A hallway: the room", .play = Loop, .volume = 0.3},
    {.group = "amb_lab", .text = "A computer lab: the room", .play = Loop, .volume = 0.3},
    {.group = "amb_closet", .text = "A storage closet: the room", .play = Loop, .volume = 0.3},
    {.group = "amb_repair", .text = "A repair shop: the room", .play = Loop, .volume = 0.3},
    {.group = "amb_attic", .text = "An attic: the room", .play = Loop, .volume = 0.3},
    {.group = "amb_warehouse", .text = "A warehouse: the room", .play = Loop, .volume = 0.3},
    {.group = "thunder", .text = "A warehouse: thunder outside", .volume = 0.5},
    {.group = "amb_store", .text = "A computer store: the room", .play = Loop, .volume = 0.3},
    {.group = "door_chime", .text = "A computer store: the door chime", .volume = 0.35},
    {.group = "cash_register", .text = "A computer store: the cash register", .volume = 0.35},
    {.group = "amb_bedroom", .text = "A kid's bedroom: the room", .play = Loop, .volume = 0.3},
    {.group = "amb_recycling", .text = "A recycling center: the room", .play = Loop, .volume = 0.3},
});

// The source Boss on the ten "own" sounds does more than choose how they are placed: walk_stops
// shortens their walk by a stop, and learn_line_text leaves "up high" out of their text. An entry
// for a boss's own sound with another source would be offered up high as well.
constexpr auto BOSSES_HEARD = std::to_array<LearnEntry>({
    {.group = "boss_intro", .text = "A boss: it comes out"},
    {.group = "boss1_own", .text = "Intel 8086", .play = Locator, .source = Boss},
    {.group = "boss1_move", .text = "Intel 8086: it throws disks"},
    {.group = "disc_flying", .text = "A boss's disk flying at you", .play = Loop},
    {.group = "boss2_own", .text = "Apple II", .play = Locator, .source = Boss},
    {.group = "boss2_move", .text = "Apple II: it calls its helpers"},
    {.group = "helpers_arrive", .text = "A boss's helpers: they arrive"},
    {.group = "boss3_own", .text = "IBM PC", .play = Locator, .source = Boss},
    {.group = "boss3_move", .text = "IBM PC: it throws disks"},
    {.group = "boss4_own", .text = "Commodore 64", .play = Locator, .source = Boss},
    {.group = "boss4_move", .text = "Commodore 64: its attack"},
    {.group = "boss5_own", .text = "Intel 286", .play = Locator, .source = Boss},
    {.group = "boss5_shield_up", .text = "Intel 286: its shield goes up"},
    {.group = "boss5_shield_down", .text = "Intel 286: its shield goes down"},
    {.group = "boss6_own", .text = "Apple Macintosh", .play = Locator, .source = Boss},
    {.group = "boss6_move",
     .text = "Apple Macintosh: a bomb falling where it will land",
     .play = Loop},
    {.group = "bomb_burst", .text = "Apple Macintosh: a bomb bursts"},
    {.group = "boss7_own", .text = "Intel 386", .play = Locator, .source = Boss},
    {.group = "boss7_move", .text = "Intel 386: its turbo"},
    {.group = "boss8_own", .text = "Commodore Amiga 1000", .play = Locator, .source = Boss},
    {.group = "boss8_move", .text = "Commodore Amiga 1000: its guru flying across the room"},
    {.group = "boss9_own", .text = "Atari ST", .play = Locator, .source = Boss},
    {.group = "boss9_move", .text = "Atari ST: its notes flying at you"},
    {.group = "boss10_own", .text = "Apple Macintosh II", .play = Locator, .source = Boss},
    {.group = "boss10_move", .text = "Apple Macintosh II: it calls its helpers"},
    {.group = "boss_ram", .text = "A boss: it rams you"},
    {.group = "boss_hit", .text = "A boss: you hit it"},
    {.group = "boss_angry", .text = "A boss: it gets angry"},
    {.group = "boss_defeated", .text = "A boss: beaten"},
    {.group = "boss_prize", .text = "A boss prize: yours"},
    {.group = "prize_surge", .text = "Power surge prize: used"},
    {.group = "prize_blue_screen", .text = "Blue screen prize: used"},
    {.group = "prize_overclock", .text = "Overclock prize: used"},
    {.group = "prize_format", .text = "Format prize: used"},
    {.group = "part_upgrade", .text = "A computer part upgrade: yours"},
});

// The two loops play at one fixed volume. The text of fan_whine says that the fan gets louder with
// heat, but no heat is followed here, so the player hears a single level of it.
constexpr auto YOUR_COMPUTER = std::to_array<LearnEntry>({
    {.group = "turn", .text = "You: you turn"},
    {.group = "jump_takeoff", .text = "You: you jump"},
    {.group = "jump_landing", .text = "You: you land"},
    {.group = "hit_close", .text = "You: hit up close"},
    {.group = "hit_thrown", .text = "You: hit by a shot"},
    {.group = "low_health", .text = "You: low health"},
    {.group = "stunned", .text = "You: stunned"},
    {.group = "lose_life", .text = "You: a life lost"},
    {.group = "fan_whine",
     .text = "AMD: its fan, louder as it heats up",
     .play = Loop,
     .volume = 0.7},
    {.group = "overheated", .text = "AMD: overheated"},
    {.group = "cooled_down", .text = "AMD: cooled down"},
    {.group = "turbo_steps", .text = "Turbo: your running steps", .play = Loop, .volume = 0.7},
    {.group = "level_start", .text = "A level: it starts"},
    {.group = "level_complete", .text = "A level: done"},
    {.group = "level_restart", .text = "A level: it starts again"},
    {.group = "game_over", .text = "Game over"},
    {.group = "radar_ping", .text = "Radar: the nearest things"},
    {.group = "radar_sweep", .text = "Radar: the doors"},
});

// Some of these sounds belong to the menus the player is using at that moment, which is why a
// newly selected line holds its one-shot back for AFTER_CLICK_SECONDS: without the wait, the
// sample of a click would run into the real one.
constexpr auto MENUS = std::to_array<LearnEntry>({
    {.group = "power_on", .text = "The game starts"},
    {.group = "menu_move", .text = "A menu: the next item", .volume = 0.7},
    {.group = "menu_select", .text = "A menu: chosen", .volume = 0.7},
    {.group = "menu_back", .text = "A menu: back", .volume = 0.7},
    {.group = "volume", .text = "The volume: changed", .volume = 0.8},
    {.group = "not_allowed", .text = "Not allowed", .volume = 0.8},
    {.group = "announce", .text = "An announcement", .volume = 0.8},
    {.group = "pause", .text = "The game: paused", .volume = 0.8},
    {.group = "resume", .text = "The game: going on", .volume = 0.8},
    {.group = "quit", .text = "Quit"},
    {.group = "pick_amd", .text = "AMD: chosen"},
    {.group = "pick_intel", .text = "Intel: chosen"},
    {.group = "pick_apple", .text = "Apple: chosen"},
    {.group = "pick_difficulty", .text = "A difficulty: chosen"},
    {.group = "enter_shop", .text = "The shop: you are in"},
    {.group = "buy", .text = "The shop: bought"},
    {.group = "cannot_afford", .text = "The shop: you can't afford it", .volume = 0.8},
    {.group = "not_compatible", .text = "The shop: it doesn't fit your computer", .volume = 0.8},
    {.group = "save_paid", .text = "The shop: saved"},
    {.group = "auto_save", .text = "The game: saved for you"},
    {.group = "replay", .text = "The shop: the level played again"},
});

// The position in this array is the group number kept in the screen's state, so Weapons is 2. The
// titles on the screen, the Enter key and the way back on Escape all count by it, and a new group
// needs only a table and a row here.
constexpr auto GROUPS = std::to_array<LearnGroup>({
    {.title = "Things and their sounds", .entries = THINGS},
    {.title = "Items and pickups", .entries = ITEMS},
    {.title = "Weapons", .entries = WEAPONS_HEARD},
    {.title = "Doors and rooms", .entries = DOORS_AND_ROOMS},
    {.title = "Bosses", .entries = BOSSES_HEARD},
    {.title = "Your computer", .entries = YOUR_COMPUTER},
    {.title = "Menus", .entries = MENUS},
});

// The one-shot waits for the menu's own click to pass.
constexpr double AFTER_CLICK_SECONDS = 0.25;
// Passed as the forward distance of a Locator line, with 0.0 sideways. The text in learn_line_text
// says "one step ahead", so the two have to change together.
constexpr double SOURCE_AHEAD = 1.0;

// A locator is offered twice: one step ahead, and going around the player.
std::vector<LearnLine> lines_of(uint32_t group) {
  // An unknown group number gives an empty list, and callers count on that instead of checking the
  // number themselves.
  std::vector<LearnLine> lines;
  if (group >= GROUPS.size())
    return lines;
  // The loop must go by reference: each line keeps the address of its entry, and that has to be
  // the one in the constant table, which lives as long as the program. The address of a copy would
  // be dead as soon as the loop moved on.
  for (const LearnEntry& entry : GROUPS[group].entries) {
    // The two lines of a Locator share one entry and differ only in their own play. Code that
    // handles a line therefore has to look at line.play; entry->play would say Locator for both.
    lines.push_back({.entry = &entry, .play = entry.play});
    if (entry.play == Locator)
      lines.push_back({.entry = &entry, .play = WalkAround});
  }
  return lines;
}

// Turns the state of the screen into the line to be heard, and gives nothing while the list of
// groups is shown. start_line and learn_sounds_loops both go through here, so they agree on which
// line is selected.
std::optional<LearnLine> selected_line(const screen::LearnSounds& learn) {
  if (!learn.group)
    return std::nullopt;
  // The list is built anew on each call, but the returned line stays good after it is gone,
  // because its entry pointer leads to the constant tables and not into this vector.
  const std::vector<LearnLine> lines = lines_of(*learn.group);
  if (lines.empty())
    return std::nullopt;
  return lines[std::min<size_t>(learn.index, lines.size() - 1)];
}

// A boss is never up high, so its walk ends behind the player.
size_t walk_stops(LocatorSource source) {
  // Dropping one from the count works only while the stop up high is the last in WALK_AROUND. With
  // the five stops that the text names, a boss gets the first four; putting the high stop
  // elsewhere would cut off the wrong one.
  return source == LocatorSource::Boss ? WALK_AROUND.size() - 1 : WALK_AROUND.size();
}

// Enter starts a loop again: under a new key, the engine plays it from its beginning.
std::string loop_key(const LearnEntry& entry, uint32_t replays) {
  // For amb_office the key is "learn amb_office" at first, then "learn amb_office again 1" after
  // one Enter and "learn amb_office again 2" after the next.
  std::string key = "learn " + std::string(entry.group);
  if (replays > 0)
    key += " again " + std::to_string(replays);
  return key;
}

// Begins the selected line from its start. Only a Once line is sent from here; the other kinds are
// asked for through learn_sounds_loops, and sending them here too would play them twice. With no
// group open there is no line, so nothing sounds.
void start_line(FrontEnd& front, screen::LearnSounds& learn, double delay_seconds) {
  // The clock is set back for every kind of line, before looking at which it is, because the walk
  // around the player reads its stop from these seconds. Left running, a second walk would begin
  // partway or be over already.
  learn.seconds = 0.0;
  const std::optional<LearnLine> line = selected_line(learn);
  if (line && line->play == Once)
    front.emit(PlaySound{.group = std::string(line->entry->group),
                         .volume = line->entry->volume,
                         .delay_seconds = delay_seconds});
}

}  // namespace

std::span<const LearnGroup> learn_groups() {
  return GROUPS;
}

std::vector<LearnLine> learn_lines(uint32_t group) {
  return lines_of(group);
}

// Goes by the line's own play, since both lines of a locator have the same entry text. Once and
// Loop lines are spoken just as the table has them; a boss gets, for example, "Intel 8086: where
// it is, going left, ahead, right and behind".
std::string learn_line_text(const LearnLine& line) {
  switch (line.play) {
    case Locator:
      return fill("{}: where it is, one step ahead", line.entry->text);
    case WalkAround:
      return fill(line.entry->source == LocatorSource::Boss
                      ? "{}: where it is, going left, ahead, right and behind"
                      : "{}: where it is, going left, ahead, right, behind and up high",
                  line.entry->text);
    default:
      return std::string(line.entry->text);
  }
}

// The texts come in the very order that index counts in: group titles while no group is open,
// otherwise one text per line of lines_of. Sorting or filtering them here would make the player
// hear one line and get the sound of another.
std::vector<std::string> learn_sounds_items(const screen::LearnSounds& learn) {
  std::vector<std::string> texts;
  if (!learn.group) {
    for (const LearnGroup& g : GROUPS) texts.emplace_back(g.title);
  } else {
    for (const LearnLine& line : lines_of(*learn.group)) texts.push_back(learn_line_text(line));
  }
  return texts;
}

// Works out from the state alone which loop should be sounding: one at most, none for a Once line
// or the list of groups. It changes nothing, so a different index, replay count or time is what
// makes its answer differ.
std::vector<LoopRequest> learn_sounds_loops(const screen::LearnSounds& learn) {
  const std::optional<LearnLine> line = selected_line(learn);
  if (!line)
    return {};
  const LearnEntry& entry = *line->entry;
  std::optional<LoopRequest> loop;
  switch (line->play) {
    case Once:
      break;
    case Loop:
      loop = LoopRequest{.key = loop_key(entry, learn.replays),
                         .group = std::string(entry.group),
                         .volume = static_cast<float>(entry.volume)};
      break;
    case Locator:
      loop = locator_loop(entry.source, loop_key(entry, learn.replays), entry.group, 0.0,
                          SOURCE_AHEAD, Height::Floor);
      break;
    case WalkAround: {
      // Once around, then quiet until Enter starts it again.
      const auto stop = static_cast<size_t>(learn.seconds / WALK_STOP_SECONDS);
      // Whole stop lengths gone by give the stop: after two and a half of them, stop 2, the third.
      // Once the count reaches walk_stops there is no loop any more, and it stays so until
      // start_line sets the clock back to zero.
      if (learn.seconds < 0.0 || stop >= walk_stops(entry.source))
        break;
      const WalkStop& at = WALK_AROUND[stop];
      // A loop keeps its pitch while it plays, so the stop up high is a voice of its own.
      std::string key = loop_key(entry, learn.replays) + " around";
      if (at.height == Height::UpHigh)
        key += " up high";
      // The stops that aren't up high share one key, so between them only the position of the
      // sound changes. The added " around" keeps the walk apart from the Locator line of the same
      // entry, whose loop stands still ahead.
      loop = locator_loop(entry.source, std::move(key), entry.group, at.dx, at.dy, at.height);
      break;
    }
  }
  if (!loop)
    return {};
  return {*loop};
}

// Where the player came from is stored in the screen itself, as learn_sounds_escape needs it later
// to choose between the pause menu and the main menu.
void open_learn_sounds(FrontEnd& front, OpenedFrom opened_from) {
  front.show(screen::LearnSounds{.opened_from = opened_from});
  speak_menu(front, LEARN_TITLE, Interrupt::Yes);
}

// To be called after index has changed, with this screen shown, since it starts whatever line
// index now points to. The replay count goes back to 0, so that the new line's loop begins under
// its plain key. On the list of groups no sound comes of it.
void learn_sounds_moved(FrontEnd& front) {
  auto& learn = front.shown<screen::LearnSounds>();
  learn.replays = 0;
  start_line(front, learn, AFTER_CLICK_SECONDS);
}

// Can be called whichever screen is shown; on any other it does nothing. The seconds matter only
// to a WalkAround line, which moves from stop to stop by them.
void learn_sounds_advance(FrontEnd& front, double dt) {
  if (auto* learn = front.shown_if<screen::LearnSounds>())
    learn->seconds += dt;
}

// Enter has two meanings: on the list of groups it opens the chosen one, and inside a group it
// plays the selected line again. Replaying needs both steps below, as the new count restarts a
// loop and start_line restarts a one-shot or a walk.
void learn_sounds_enter(FrontEnd& front) {
  auto& learn = front.shown<screen::LearnSounds>();
  if (learn.group) {
    // Again, from the start.
    ++learn.replays;
    // No menu click is played on this path, so the sound has nothing to wait for and starts at
    // once.
    start_line(front, learn, 0.0);
    return;
  }
  // Here index counts groups and isn't pulled back into range as selected_line does for lines.
  // Past the end, Enter does nothing, not even click.
  if (learn.index >= GROUPS.size())
    return;
  front.play(Cue::MenuSelect);
  // The number is copied out first because index is about to be set to 0 for the first line of the
  // group, and the title is still looked up by it afterwards.
  const uint32_t group = learn.index;
  learn.group = group;
  learn.index = 0;
  speak_menu(front, fill("{}.", GROUPS[group].title), Interrupt::Yes);
  // Has to come after group and index are set: before that, selected_line would find no open group
  // and a first line that is a one-shot would stay silent.
  start_line(front, front.shown<screen::LearnSounds>(), AFTER_CLICK_SECONDS);
}

// Goes back one level: from a group to the list of groups, and from there to the menu this screen
// was opened from.
void learn_sounds_escape(FrontEnd& front) {
  auto& learn = front.shown<screen::LearnSounds>();
  front.play(Cue::MenuBack);
  if (learn.group) {
    // The open group's number becomes the index, so the player lands on the group just left: from
    // any line of Weapons, back on 2. It must be read before the reset empties it.
    learn.index = *learn.group;
    learn.group.reset();
    speak_menu(front, LEARN_TITLE, Interrupt::Yes);
    return;
  }
  // The game is checked as well as the origin, because the lines below use it through the pointer.
  // Without a game, the way out is the main menu.
  if (learn.opened_from == OpenedFrom::PauseMenu && front.game()) {
    front.show(screen::Playing{});
    // The pause menu is part of play and not a screen of its own, so Playing is shown first and
    // the game is then put on the pause row for learning the sounds.
    front.game()->show_pause_row(game_state::Paused{false, PAUSE_LEARN_ROW});
    front.say("Paused. " + pause_row_line(*front.game()), Interrupt::Yes);
    return;
  }
  // The main menu opens on the item for this screen; if main_menu_position finds no place for it,
  // on the first item.
  front.show(screen::MainMenu{main_menu_position(front, MainMenuItem::LearnSounds).value_or(0)});
  speak_menu(front, MAIN_MENU_TITLE, Interrupt::Yes);
}

}  // namespace tinbrawl
