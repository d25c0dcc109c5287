/*
 * Checks the sound-learning lists as plain data against the sound catalogue and the table sounds,
 * then the loops they ask for against those of a real room, then the whole screen through key
 * presses. The key-driven tests use the front fixture, which records speech and sounds. clear()
 * comes before the presses that matter, so an exact list comparison covers those presses alone.
 */
#include "front/learn_sounds.h"

#include <set>
#include <string>
#include <vector>

#include "front/front_fixture.h"
#include "resources/sound_catalogue_text.h"
#include "sound/catalogue.h"
#include "things/table_sounds.h"

namespace tinbrawl::testing_support {
namespace {

using Items = std::vector<std::string>;

// A set, because several entries may share one group. std::less<> lets contains() take any type
// that compares with a string.
std::set<std::string, std::less<>> entry_groups() {
  std::set<std::string, std::less<>> groups;
  for (const LearnGroup& g : learn_groups())
    for (const LearnEntry& e : g.entries) groups.emplace(e.group);
  return groups;
}

// The catalogue holds every group of the game, the tables the groups their rows play; the
// groups the game's own code names (the door locator, a boss's ram) are in the catalogue only.
TEST(LearnSounds, EveryGroupPlayCanRequestIsAnEntry) {
  const auto groups = entry_groups();
  std::set<std::string, std::less<>> catalogue;
  for (const CatalogueLine& line : parse_catalogue(sound_catalogue_text()))
    catalogue.emplace(line.group);
  // The first loop below would pass over an empty or cut-short catalogue, so its size is settled
  // first.
  ASSERT_GT(catalogue.size(), 200u);
  for (const std::string& group : catalogue) EXPECT_TRUE(groups.contains(group)) << group;
  for (const auto& [row, group] : table_sounds())
    EXPECT_TRUE(groups.contains(group)) << row << ": " << group;
  // The reverse direction. With the first loop it makes the two sets equal, so an entry naming a
  // group the catalogue lacks fails here.
  for (const std::string& group : groups) EXPECT_TRUE(catalogue.contains(group)) << group;
}

TEST(LearnSounds, EveryLoopingSourceOfARoomIsALocatorEntryAndEveryTextIsAMenuItem) {
  for (const LearnGroup& g : learn_groups()) {
    for (const LearnEntry& e : g.entries) {
      // Three shapes of name count: the "loc_" prefix, the door locator by its full name because
      // "loc" isn't at its start, and boss groups that also end in "_own".
      const bool locator = e.group.starts_with("loc_") || e.group == "door_locator" ||
                           (e.group.starts_with("boss") && e.group.ends_with("_own"));
      // Comparing two truth values checks both directions: a locator group played another way
      // fails, and so does another group played as a locator.
      EXPECT_EQ(e.play == LearnPlay::Locator, locator) << e.group;
      EXPECT_FALSE(e.text.empty()) << e.group;
      // The menu adds the position after the text, as in "one step ahead, 1 of 64", so a full stop
      // would land in mid-sentence.
      EXPECT_NE(e.text.back(), '.') << e.text;
    }
  }
}

// Both helpers report a miss with ADD_FAILURE and still return a value, because the ASSERT macros
// work only in functions returning void.
class LearnSoundsTest : public FrontTest {
 protected:
  // The line of a group that sounds this group this way.
  static uint32_t line_of(uint32_t group, std::string_view sound, LearnPlay play) {
    // A line's play can differ from its entry's: loc_printer is a locator entry, yet one of its
    // lines is the walk-around. So the search matches the group and the play together.
    const std::vector<LearnLine> lines = learn_lines(group);
    for (uint32_t i = 0; i < lines.size(); ++i)
      if (lines[i].entry->group == sound && lines[i].play == play)
        return i;
    ADD_FAILURE() << sound;
    return 0;
  }

  // What the room's loop list asks for a thing of this kind at this offset from the player.
  LoopRequest room_loop(ThingKind kind, int32_t dx, int32_t dy, bool up_high) {
    Game& game = *app->front.game();
    Room& room = game.current_room();
    // Emptying the room also removes the thing of an earlier call, so the key "thing 999" can
    // match only the one placed now.
    room.things.clear();
    room.items.clear();
    Thing thing;
    thing.kind = kind;
    thing.id = 999;
    thing.x = game.x + dx;
    thing.y = game.y + dy;
    thing.up_high = up_high;
    room.things.push_back(thing);
    for (const LoopRequest& loop : game.loop_list())
      if (loop.key == "thing 999")
        return loop;
    ADD_FAILURE() << "no loop for the thing";
    return {};
  }
};

TEST_F(LearnSoundsTest, TheWalkAroundIsPlacedAsTheRoomPlacesTheThing) {
  start_game();
  const uint32_t walk = line_of(0, "loc_printer", LearnPlay::WalkAround);
  const char* stops[] = {"left", "ahead", "right", "behind", "up high"};
  for (size_t stop = 0; stop < WALK_AROUND.size(); ++stop) {
    SCOPED_TRACE(stops[stop]);
    const WalkStop& at = WALK_AROUND[stop];
    // Half a second in is the middle of a one-second stop: stop 0 is asked at 0.5 and stop 4 at
    // 4.5, clear of the moments where one stop gives way to the next.
    const std::vector<LoopRequest> loops = learn_sounds_loops(screen::LearnSounds{
        .group = 0u, .index = walk, .seconds = (static_cast<double>(stop) + 0.5)});
    ASSERT_EQ(loops.size(), 1u);
    const LoopRequest room = room_loop(ThingKind::Printer, static_cast<int32_t>(at.dx),
                                       static_cast<int32_t>(at.dy), at.height == Height::UpHigh);
    EXPECT_EQ(loops[0].group, room.group);
    EXPECT_FLOAT_EQ(loops[0].pan, room.pan);
    EXPECT_FLOAT_EQ(loops[0].volume, room.volume);
    EXPECT_FLOAT_EQ(loops[0].pitch, room.pitch);
    EXPECT_EQ(loops[0].offset, room.offset);
  }
  // Left is left, right is right, behind is softer, up high is higher.
  const auto at = [walk](double seconds) {
    // at(0) throws on an empty list, where an index would read past its end.
    return learn_sounds_loops(screen::LearnSounds{.group = 0u, .index = walk, .seconds = seconds})
        .at(0);
  };
  // The comparison with the room would still hold if both sides swapped left and right, so the
  // directions are checked on their own too.
  EXPECT_LT(at(0.5).pan, 0.0f);
  EXPECT_FLOAT_EQ(at(1.5).pan, 0.0f);
  EXPECT_GT(at(2.5).pan, 0.0f);
  EXPECT_LT(at(3.5).volume, at(1.5).volume);
  EXPECT_FLOAT_EQ(at(4.5).pitch, 1.1f);
  // Once around, then quiet.
  EXPECT_TRUE(
      learn_sounds_loops(screen::LearnSounds{.group = 0u, .index = walk, .seconds = 5.1}).empty());
}

TEST_F(LearnSoundsTest, EachEntryPlaysAsTheCursorReachesItAndItsLoopEndsWhenItLeaves) {
  start_quietly();
  // End lands on Quit, 6 of 6; two steps up pass Practice and reach Learn the sounds, 4 of 6.
  press(KeyCode::End);
  press(KeyCode::Up);
  press(KeyCode::Up);
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(spoken(), Items{"Learn the sounds. Things and their sounds, 1 of 7"});
  EXPECT_TRUE(sound.continuous.back().empty());
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(spoken(),
            Items{"Things and their sounds. Punch cards: where it is, one step ahead, 1 of 64"});
  ASSERT_EQ(sound.continuous.back().size(), 1u);
  EXPECT_EQ(sound.continuous.back()[0].group, "loc_punch_cards");
  EXPECT_FLOAT_EQ(sound.continuous.back()[0].pan, 0.0f);

  // A one-shot waits for the click; the loop before it is no longer asked for.
  press(KeyCode::Down);
  press(KeyCode::Down);
  clear();
  press(KeyCode::Down);
  EXPECT_EQ(played(), (Items{"menu_move", "smash_punch_cards"}));
  EXPECT_FLOAT_EQ(sound.played[1].delay, 0.25f);
  EXPECT_TRUE(sound.continuous.back().empty());
  clear();
  // Enter plays the sound again with no menu click before it, so there is no delay.
  press(KeyCode::Enter);
  EXPECT_EQ(played(), Items{"smash_punch_cards"});
  EXPECT_FLOAT_EQ(sound.played[0].delay, 0.0f);

  // Up from the first line wraps to the last; Escape goes back a level at a time.
  press(KeyCode::Home);
  clear();
  press(KeyCode::Up);
  EXPECT_EQ(last_spoken(), "A smashed thing: it left money behind, 64 of 64");
  press(KeyCode::Escape);
  EXPECT_EQ(last_spoken(), "Learn the sounds. Things and their sounds, 1 of 7");
  press(KeyCode::End);
  press(KeyCode::Enter);
  EXPECT_EQ(last_spoken(), "Menus. The game starts, 1 of 21");
  press(KeyCode::Escape);
  clear();
  press(KeyCode::Escape);
  EXPECT_EQ(played(), Items{"menu_back"});
  EXPECT_EQ(spoken(), Items{"Main menu. Learn the sounds, 4 of 6"});
  EXPECT_TRUE(sound.continuous.back().empty());
}

TEST_F(LearnSoundsTest, FromThePauseMenuTheGameWaitsAndComesBackOnTheSameRow) {
  Game& game = start_game();
  press(KeyCode::Escape);
  press(KeyCode::Down);
  press(KeyCode::Down);
  clear();
  press(KeyCode::Enter);
  EXPECT_EQ(played(), Items{"menu_select"});
  EXPECT_EQ(spoken(), Items{"Learn the sounds. Things and their sounds, 1 of 7"});
  ASSERT_TRUE(showing<screen::LearnSounds>(app->front.screen()));
  // A copy, not a reference, so that it keeps the state from before the wait.
  const std::vector<Thing> things = game.current_room().things;
  const double ambience_timer = game.ambience_timer;
  press(KeyCode::Enter);
  wait(2.0);
  // The room is quiet; only the entry sounds.
  ASSERT_EQ(sound.continuous.back().size(), 1u);
  EXPECT_EQ(sound.continuous.back()[0].key, "learn loc_punch_cards");
  // Exact equality suits a double here: a waiting game adds nothing to its timer, not even a
  // rounding error.
  EXPECT_EQ(game.ambience_timer, ambience_timer);
  EXPECT_EQ(game.current_room().things.size(), things.size());
  press(KeyCode::Escape);
  clear();
  press(KeyCode::Escape);
  EXPECT_EQ(spoken(), Items{"Paused. Learn the sounds, 3 of 4"});
  EXPECT_TRUE(showing<screen::Playing>(app->front.screen()));
  // Pausing is a state of the game, not a screen: the front shows Playing while the game itself is
  // Paused.
  EXPECT_TRUE(std::holds_alternative<game_state::Paused>(game.state));
  // The room is heard again.
  const auto keys = [](const std::vector<LoopRequest>& loops) {
    // Keys are compared in order; pan and volume are left out.
    Items k;
    for (const LoopRequest& l : loops) k.push_back(l.key);
    return k;
  };
  EXPECT_EQ(keys(sound.continuous.back()), keys(game.loop_list()));
}

}  // namespace
}  // namespace tinbrawl::testing_support
