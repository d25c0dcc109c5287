/*
 * Sets up a small game of two fixed rooms and leads the player through a list of lessons.
 * practice_game builds the rooms, places the player and announces the first lesson; after that
 * follow_practice tests the current lesson against the state of the game and moves on when it is
 * done. The place in the list is game.practice->lesson, and the last command heard sits beside it
 * for the lessons that ask for a key. Lessons read rooms by index, so the layout and the list have
 * to change together.
 */
#include "game/practice.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "game/flow.h"
#include "game/wording.h"
#include "things/difficulty.h"
#include "things/thing_kinds.h"

namespace tinbrawl {

namespace {

// The easiest game there is: the fastest computer on the easiest difficulty.
constexpr Computer PRACTICE_COMPUTER = Computer::Intel;
constexpr Difficulty PRACTICE_DIFFICULTY = Difficulty::Easy;
// Cells run from 0 to 6, so column 3 is the middle. DOOR_OFFSET and the printer's x depend on that
// and must follow if the side changes.
constexpr int32_t ROOM_SIDE = 7;

// Where everything stands. The player starts in the middle of the first room facing north (up,
// towards larger y); the door is in the middle of the north wall.
constexpr Cell FIRST_THING = {5, 5};  // ahead and to the right
constexpr Cell COINS = {1, 5};        // to the left of where the first thing stood
constexpr Cell TURBO_BUTTON = {1, 1};
// Shared by the north door of the first room and the south door of the second, so both stand in
// the same column.
constexpr int32_t DOOR_OFFSET = 3;
constexpr Cell PRINTER = {3, 4};  // in line with the door the player comes through

// Low enough that two of the printer's hits bring the warning on Easy.
constexpr int64_t HEALTH_FOR_THE_WARNING = 30;

// The text is spoken after "Lesson 1 of 11: " and so starts in lower case. done only looks at the
// game; begin, when there is one, changes the game once as the lesson starts.
struct Lesson {
  std::string_view text;
  bool (*done)(const Game& game);
  void (*begin)(Game& game) = nullptr;
};

// Both parts must match, so Shift+R does not complete the radar lesson and R alone does not
// complete the one about doors.
bool heard(const Game& game, HeardCommand wanted) {
  const auto& command = game.practice->command;
  return command && command->letter == wanted.letter && command->shift == wanted.shift;
}

// Looks at the first room by index, wherever the player is now.
bool first_room_has_no_things(const Game& game) {
  return game.rooms[0].things.empty();
}

// Played from top to bottom. A lesson whose condition already holds, such as money picked up
// early, is still announced and then passes at the next follow_practice.
constexpr std::array LESSONS = {
    Lesson{.text = "walk to a sound. Ahead of you and to the right, a stack of punch cards "
                   "rustles. Its sound grows as you come near, and moves from ear to ear as you "
                   "pass it. Walk with the arrow keys until it is right in front of you; Shift "
                   "with an arrow turns without a step.",
           .done =
               [](const Game& game) {
                 // Facing the stack completes the lesson, but so does an empty room: a player who
                 // has already smashed the stack has nothing left to face and would be stuck.
                 const std::optional<Target> target = game.target_in_front();
                 return first_room_has_no_things(game) ||
                        (target && target->kind == Target::Kind::Thing);
               }},
    Lesson{.text = "smash it. Press Control to hit what is in front of you, until it breaks.",
           .done = first_room_has_no_things},
    Lesson{.text = "pick up money. Coins jingle to your left, near the west wall. Walk onto them "
                   "to pick them up. M tells you how much money you have.",
           .done = [](const Game& game) { return game.money > 0; }},
    Lesson{.text = "the radar. Press R to hear what is left in this room, and where.",
           .done = [](const Game& game) { return heard(game, {.letter = 'r'}); }},
    Lesson{.text = "the doors. Press Shift and R to hear where this room's doors are.",
           .done = [](const Game& game) { return heard(game, {.letter = 'r', .shift = true}); }},
    Lesson{.text = "change weapon. The number keys choose your weapons: press 2 for the power "
                   "cord, which hits harder than your fists.",
           .done = [](const Game& game) { return game.weapon != Weapon::Fists; }},
    Lesson{.text = "carry a pickup. A turbo button lies in the south-west corner, behind you on "
                   "the left. Walk onto it to carry it. I tells you what you carry.",
           .done =
               [](const Game& game) {
                 // A running turbo counts too, so a player who used the button at once is not held
                 // here for carrying none.
                 return game.carried[index_of(PickupKind::TurboButton)] > 0 || game.turbo > 0.0;
               }},
    Lesson{.text = "use a pickup. Press Enter to use what you carry; Tab chooses another when "
                   "you carry more than one.",
           .done = [](const Game& game) { return game.turbo > 0.0; }},
    Lesson{.text = "go through a door. A room's doors open once it is clear. Follow the door's "
                   "sound to the middle of the north wall, and walk on into the wall to go "
                   "through.",
           .done = [](const Game& game) { return game.room == 1; }},
    Lesson{
        .text = "a thing that fights back. The dot matrix printer ahead of you shoots along "
                "its row and its column. Your health is low for this lesson, and no hit costs "
                "a life here: stay in its line until you hear the low health warning.",
        .done = [](const Game& game) { return game.low_health; },
        .begin = [](Game& game) { game.health = std::min(game.health, HEALTH_FOR_THE_WARNING); }},
    Lesson{.text = "smash the printer. Step out of its line to dodge its shots, and press H to "
                   "hear your health. Walk up to it and hit it until it breaks.",
           .done = [](const Game& game) { return game.room == 1 && game.rooms[1].things.empty(); }},
};

// Health is the kind's base for level 1, the level practice_game sets, times the toughness of the
// practice difficulty. The id is the caller's choice and must differ from those of other things.
Thing placed_thing(ThingKind kind, Cell at, int32_t id) {
  const ThingKindInfo& table = info(kind);
  Thing thing;
  thing.kind = kind;
  thing.x = at.x;
  thing.y = at.y;
  thing.health = base_health_on_level(kind, 1) * info(PRACTICE_DIFFICULTY).toughness;
  // A fighter waits its kind's shortest first delay; a passive thing acts after a second.
  thing.action_timer = table.group == ThingGroup::Fighter ? table.timer_base : 1.0;
  thing.id = id;
  return thing;
}

// Takes its id from the game's own counter, passed by reference so that the ids used here are not
// given out again.
FloorItem placed_item(FloorItemKind kind, Cell at, FloorItemIds& ids) {
  FloorItem item;
  item.kind = kind;
  item.x = at.x;
  item.y = at.y;
  item.id = ids.take();
  return item;
}

Room empty_room(RoomKind kind) {
  Room room;
  room.kind = kind;
  room.width = ROOM_SIDE;
  room.height = ROOM_SIDE;
  return room;
}

// The rooms name each other by index: room 0 leads to door 0 of room 1, and back. Keep the order
// of the returned list and the door numbers in step.
std::vector<Room> practice_rooms(FloorItemIds& ids) {
  Room first = empty_room(RoomKind::Office);
  first.doors.push_back(
      Door{.other_room = 1, .other_door = 0, .offset = DOOR_OFFSET, .wall = Direction::North});
  first.things.push_back(placed_thing(ThingKind::PunchCards, FIRST_THING, 1));
  FloorItem coins = placed_item(FloorItemKind::Money, COINS, ids);
  // The money lesson waits for more than zero, so coins worth nothing would not complete it.
  coins.value = info(PRACTICE_DIFFICULTY).money_drop;
  first.items.push_back(coins);
  FloorItem turbo = placed_item(FloorItemKind::Pickup, TURBO_BUTTON, ids);
  turbo.pickup = PickupKind::TurboButton;
  first.items.push_back(turbo);
  first.visited = true;

  Room second = empty_room(RoomKind::ComputerLab);
  second.doors.push_back(
      Door{.other_room = 0, .other_door = 0, .offset = DOOR_OFFSET, .wall = Direction::South});
  second.things.push_back(placed_thing(ThingKind::Printer, PRINTER, 2));
  return {first, second};
}

// Needs a practice whose lesson is below LESSONS.size(), as the list is read without a check. The
// number spoken is one higher than the index: lesson 0 is "Lesson 1 of 11".
void begin_lesson(Game& game) {
  const uint32_t at = game.practice->lesson;
  const Lesson& lesson = LESSONS[at];
  // Runs before the text, so the state the text describes is already true. For the printer lesson,
  // health of 100 drops to 30, while health of 20 stays at 20.
  if (lesson.begin)
    lesson.begin(game);
  game.play(Cue::Announce);
  game.say(fill("Lesson {} of {}: {}", std::to_string(at + 1), std::to_string(LESSONS.size()),
                lesson.text),
           Interrupt::No);
}

}  // namespace

uint32_t practice_lesson_count() {
  return static_cast<uint32_t>(LESSONS.size());
}

// False for a game with no practice at all, so false does not mean that lessons remain.
bool practice_finished(const Game& game) {
  return game.practice && game.practice->lesson >= LESSONS.size();
}

// The order matters: the rooms take ids from the game just made, the start cell comes from the
// first room, and begin_lesson needs the practice progress set.
Game practice_game(uint64_t seed) {
  Game game = starting_game(PRACTICE_COMPUTER, PRACTICE_DIFFICULTY, seed);
  game.practice = PracticeProgress{};
  game.level = 1;
  game.rooms = practice_rooms(game.item_ids);
  game.room = 0;
  const Cell start = centre_cell(game.rooms.front());
  game.x = start.x;
  game.y = start.y;
  game.facing = Direction::North;
  // The punch cards and the printer have ids 1 and 2, so the next free one is 3. Add a thing to
  // the rooms and this must rise.
  game.next_id = 3;
  game.play(Cue::LevelStart);
  game.say("Practice. Each lesson waits until you have done it. Escape leaves at any time.",
           Interrupt::No);
  begin_lesson(game);
  return game;
}

// The tests run left to right: a missing or finished practice stops before LESSONS is indexed. One
// call completes at most one lesson.
void Game::follow_practice() {
  if (!practice || practice_finished(*this) || !LESSONS[practice->lesson].done(*this))
    return;
  ++practice->lesson;
  // Forgets the command, so a key heard during one lesson cannot complete a later one.
  practice->command.reset();
  // After the last lesson the index equals the list's size, so this has to return before
  // begin_lesson reads past the end.
  if (practice_finished(*this)) {
    play(Cue::LevelComplete);
    return;
  }
  begin_lesson(*this);
}

}  // namespace tinbrawl
