#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/key.h"
#include "game/output_event.h"
#include "game/player_key_map.h"
#include "rng/rng.h"
#include "things/enums.h"
#include "things/interrupt.h"
#include "things/loop_request.h"
#include "things/possessions.h"
#include "things/records.h"
#include "things/sound_cues.h"
#include "things/volume.h"

namespace tinbrawl {

namespace game_state {
struct Playing {};
struct Paused {
  bool confirming_quit = false;
  uint32_t selected_row = 0;
};
struct Dying {
  double seconds_left = 0.0;
};
struct GameOver {};
struct LevelDone {
  double seconds_left = 0.0;
};
struct Won {};
}  // namespace game_state

using GameState = std::variant<game_state::Playing, game_state::Paused, game_state::Dying,
                               game_state::GameOver, game_state::LevelDone, game_state::Won>;

// The keys that the held-key poll watches, in its order.
enum class PolledKey : uint8_t { Up = 0, Down = 1, Left = 2, Right = 3, Control = 4 };

// Step and attack timers count as run out a hair above zero, so float dust never costs a tick.
inline constexpr double TIMER_EPSILON = 0.000001;

// Sounds placed in the room are never quieter than this share of their loudness.
inline constexpr double PLACEMENT_FLOOR = 0.08;

// What the weapon in hand would hit: the boss, or a thing of the current room by index, at a
// distance in cells (0 is the player's own cell).
struct Target {
  enum class Kind : uint8_t { Boss, Thing };
  Kind kind = Kind::Thing;
  size_t thing_index = 0;
  int32_t distance = 0;
};

// How a cue of the list is played beyond its group and volume.
struct CueOptions {
  double pitch = 1.0;
  double delay_seconds = 0.0;
};

// A sound from a cell of the current room; the group is read at once, never kept.
struct RoomSound {
  std::string_view group;
  Cell cell;
  double loudness = 1.0;
  double delay_seconds = 0.0;
  double floor = PLACEMENT_FLOOR;
};

// Whether a blow comes from a neighbouring cell or flies in: the firewall stops only what flies.
enum class HitRange : uint8_t { Close, Ranged };

// A level begun for the first time, or again after a lost life.
enum class LevelStart : uint8_t { Fresh, Restart };

// Items up high are reached only in the air.
enum class Stance : uint8_t { OnFloor, InAir };

// The direction an arrow key walks or turns: Up is north, toward larger y.
[[nodiscard]] constexpr std::optional<Direction> arrow_direction(KeyCode code) {
  switch (code) {
    case KeyCode::Up:
      return Direction::North;
    case KeyCode::Down:
      return Direction::South;
    case KeyCode::Left:
      return Direction::West;
    case KeyCode::Right:
      return Direction::East;
    default:
      return std::nullopt;
  }
}

// A letter command as the player gave it.
struct HeardCommand {
  char letter = 0;
  bool shift = false;
};

// What a game asks of the front end that holds it, handed over as a value: the game is the one
// that knows when its play is over.
enum class GameRequest : uint8_t {
  None,
  // The level is done and its closing words have had their time: the shop may open.
  OpenShop,
  // The last life is lost, or the last level beaten: the game is to be dropped.
  GameOver,
  Won,
  // Every lesson of a practice is done.
  EndPractice,
};

// Where a practice game is among its lessons (practice.cpp); none in a real game.
struct PracticeProgress {
  uint32_t lesson = 0;
  // The last letter command given during this lesson, for the lessons that ask for one.
  std::optional<HeardCommand> command;
};

// What a game shares with the front end that holds it: the one ordered output queue, and the
// player's volume and targeting beep, which are the settings' own fields. A game on its own
// (being made, in tests, in benchmarks) keeps its own. A copy or a move is always on its own, so
// that only the holder that linked a game ever writes through the link.
class FrontLink {
 public:
  FrontLink() = default;
  FrontLink(const FrontLink& other) : own_volume_(other.volume()), own_beep_on_(other.beep_on()) {}
  FrontLink& operator=(const FrontLink& other) {
    if (this != &other) {
      const uint32_t volume = other.volume();
      const bool beep_on = other.beep_on();
      queue_ = nullptr;
      volume_ = nullptr;
      beep_on_ = nullptr;
      own_volume_ = volume;
      own_beep_on_ = beep_on;
    }
    return *this;
  }
  FrontLink(FrontLink&& other) noexcept : FrontLink(static_cast<const FrontLink&>(other)) {}
  FrontLink& operator=(FrontLink&& other) noexcept {
    operator=(static_cast<const FrontLink&>(other));
    return *this;
  }
  ~FrontLink() = default;

  // The holder's queue and settings outlive the link: the holder drops the game first.
  void link(std::vector<OutputEvent>& queue, uint32_t& volume, bool& beep_on) {
    queue_ = &queue;
    volume_ = &volume;
    beep_on_ = &beep_on;
  }
  [[nodiscard]] std::vector<OutputEvent>* queue() const { return queue_; }
  [[nodiscard]] uint32_t volume() const { return volume_ ? *volume_ : own_volume_; }
  [[nodiscard]] bool beep_on() const { return beep_on_ ? *beep_on_ : own_beep_on_; }
  void set_volume(uint32_t volume) { (volume_ ? *volume_ : own_volume_) = volume; }
  void set_beep_on(bool on) { (beep_on_ ? *beep_on_ : own_beep_on_) = on; }

 private:
  std::vector<OutputEvent>* queue_ = nullptr;
  uint32_t* volume_ = nullptr;
  bool* beep_on_ = nullptr;
  uint32_t own_volume_ = MOST_VOLUME;
  bool own_beep_on_ = false;
};

// One running game. Owned by the App and touched only by the window thread. The possessions
// are its base, so that they are read as plainly as the rest and saved in one piece.
struct Game : Possessions {
  // Level
  uint32_t level = 1;
  std::vector<Room> rooms;
  uint32_t room = 0;
  Rng rng{0};
  std::optional<double> boss_arrival;
  bool door_heard = false;
  std::optional<Boss> boss;
  std::vector<Projectile> projectiles;
  std::vector<FallingBomb> bombs;
  uint32_t next_id = 0;
  FloorItemIds item_ids;

  // Player: what a save does not keep (the possessions are the base)
  int32_t x = 0;
  int32_t y = 0;
  Direction facing = Direction::North;
  Weapon weapon = Weapon::Fists;
  int32_t surge_charges = 0;
  PickupKind selected_item = PickupKind::CompressedAir;
  PrizeKind selected_prize = PrizeKind::PowerSurge;

  // Player timers, in seconds
  double step_timer = 0.0;
  double attack_timer = 0.0;
  double jump_timer = 0.0;
  double stun_timer = 0.0;
  double heat = 0.0;
  double since_attack = 0.0;
  double overheat_timer = 0.0;
  double turbo = 0.0;
  double math_coprocessor = 0.0;
  double thermal_paste = 0.0;
  double overclock = 0.0;
  double firewall = 0.0;
  double low_health_timer = 0.0;
  bool low_health = false;
  double ambience_timer = 0.0;
  double beep_timer = 0.0;
  uint32_t beep_state = 0;
  bool beep_active = false;

  // Input: directions whose arrows are held (no repeats, most recent last), the attack-held
  // flag, one direction pressed while the step timer ran, and the poll's seen-down marks.
  std::vector<Direction> held_directions;
  bool attack_held = false;
  std::optional<Direction> queued_direction;
  std::array<bool, 5> seen_down{};
  bool bumped = false;
  // The player's keys in play; a key-up lets go of what its key holds.
  KeyMap keys;

  // Flow
  GameState state = game_state::Playing{};
  std::optional<PracticeProgress> practice;

  // Outputs produced by updates and keys while the game is on its own; a game the front end
  // holds appends to the front end's queue instead.
  std::vector<OutputEvent> outputs;
  FrontLink front_link;

  std::filesystem::path saves_folder;

  Room& current_room() { return rooms[room]; }
  const Room& current_room() const { return rooms[room]; }

  // The player's settings that play reads and changes, through the front link.
  [[nodiscard]] uint32_t volume() const { return front_link.volume(); }
  [[nodiscard]] bool beep_on() const { return front_link.beep_on(); }
  void set_volume(uint32_t volume) { front_link.set_volume(volume); }
  void set_beep_on(bool on) { front_link.set_beep_on(on); }

  // Where the outputs go: the front end's queue when it holds the game, the game's own list
  // otherwise.
  std::vector<OutputEvent>& output_queue() {
    return front_link.queue() ? *front_link.queue() : outputs;
  }

  void say(std::string text, Interrupt interrupt);
  void say_extra(std::string text);
  void play(PlaySound sound);
  // A cue of the list, centred at its volume.
  void play(Cue cue, CueOptions options = {});
  // A sound from a cell of the current room: panned by the east-west offset, fading with the
  // straight-line distance, softer from the south, never below floor × loudness.
  void play_at(const RoomSound& sound);

  // The tick (update.cpp): every timer, the held keys, things, boss, projectiles, cues; then what
  // the game asks of its holder (holder_request), for the holder to act on.
  GameRequest update(double dt);
  // What the game asks of its holder now; asked again until the holder acts, as the shop is
  // asked for on every tick once a finished level's delay has run out.
  [[nodiscard]] GameRequest holder_request() const;
  void advance(double dt);
  void move_projectiles(double dt);

  // Keys in play (input.cpp). An arrow without Shift and Control as pressed; key-ups; the poll
  // of physical key state in PolledKey order; letting go of everything on focus loss.
  void press_arrow(Direction direction);
  void press_control();
  void key_up(Key key);
  void poll_held_keys(const HeldKeys& physically_down);
  void release_held_keys();
  [[nodiscard]] double step_interval() const;

  // Movement (movement.cpp).
  void step(Direction direction);

  // Things (things.cpp): every thing of the current room acts, in list order.
  void update_things(double dt);
  void hop_away(size_t thing_index);

  // Bosses (bosses.cpp).
  void update_boss_arrival(double dt);
  void update_boss(double dt);
  void update_bombs(double dt);

  // Damage (damage.cpp).
  void hurt_player(double damage, HitRange range);
  void check_low_health();

  // Level flow (level_flow.cpp).
  void start_level(uint32_t new_level, LevelStart how);
  void check_room_cleared();
  void hit_boss(double damage, std::optional<std::string_view> hit_sound, double delay_seconds);
  void next_level();
  void replay_level();

  // Smashing (smashing.cpp).
  void hit_thing(size_t thing_index, double damage, double delay_seconds);

  // Weapons (weapons.cpp).
  void switch_weapon(uint8_t digit, bool shift);
  void attack();
  [[nodiscard]] std::optional<Target> target_in_front() const;
  [[nodiscard]] double hit_multiplier() const;
  void weapon_hit_thing(size_t thing_index, Weapon with, double delay_seconds);

  // Pickups (pickups.cpp).
  void jump();
  void collect_items(Stance stance);
  // How many of the amount fit under the carrying limit and were added.
  int64_t add_ammo(AmmoKind kind, int64_t amount);
  void next_item(int direction);
  void use_item();

  // Commands (commands.cpp): every key in play, and the letter commands (the shop uses some).
  void key_down(Key key, KeyModifiers modifiers);
  void command(char letter, KeyModifiers modifiers);
  // The pause menu opens; only while playing, never over a lost life or a finished level.
  void pause();
  // The pause menu's own moves (commands.cpp): back to play with its cue and words; a row of
  // the menu or of its quit confirmation chosen, said by the pause menu itself.
  void resume();
  void show_pause_row(game_state::Paused paused);
  // A loaded game waits between levels, as after the level it saved: the shop comes next.
  void wait_between_levels();

  // Positional cues (cues.cpp).
  [[nodiscard]] std::vector<LoopRequest> loop_list() const;
  void update_ambience(double dt);
  void update_targeting_beep(double dt);

  // Practice (practice.cpp): the next lesson once the current one is done.
  void follow_practice();
};

// The boss stays in the last room; while the player is elsewhere it is not "here".
[[nodiscard]] inline bool boss_in_room(const Game& game) {
  return game.boss.has_value() && !game.rooms.empty() && game.room + 1 == game.rooms.size();
}

[[nodiscard]] inline bool boss_on_cell(const Game& game, Cell cell) {
  return boss_in_room(game) && game.boss->x == cell.x && game.boss->y == cell.y;
}

// The pause menu's rows, in order; Escape in play opens it on the first.
inline constexpr std::array<std::string_view, 4> PAUSE_ROWS = {"Go on", "Settings",
                                                               "Learn the sounds", "Quit game"};

// A new game as the difficulty list's Enter makes it: possessions, the opening sentence and
// level 1 (level_flow.cpp).
[[nodiscard]] Game new_game(Computer computer, Difficulty difficulty, uint64_t seed);
// What a new game has before its opening sentence and its first level: the possessions and the
// generator.
[[nodiscard]] Game starting_game(Computer computer, Difficulty difficulty, uint64_t seed);

// The pan and volume a sound at (dx, dy) cells from the player gets.
struct Placement {
  double pan;
  double volume;
};
[[nodiscard]] Placement place_sound(double dx, double dy, double loudness,
                                    double floor = PLACEMENT_FLOOR);

}  // namespace tinbrawl
