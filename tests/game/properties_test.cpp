// Random play over many seeds: whatever the keys, the game keeps its invariants, and the same
// seed and keys give the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/game.h"

namespace tinbrawl {
namespace {

// One random key press, with how long to wait after it and whether the key is let go then.
struct Action {
  Key key;
  bool shift = false;
  // When false, the key stays down during later actions, so held keys can overlap.
  bool release_after = true;
  double wait_seconds = 0.0;
};

// Keys a player uses in play; Escape is left out because the pause menu belongs to the front end.
Action random_action(std::mt19937_64& random) {
  static const Key KEYS[] = {Key::of(KeyCode::Up),      Key::of(KeyCode::Down),
                             Key::of(KeyCode::Left),    Key::of(KeyCode::Right),
                             Key::of(KeyCode::Control), Key::of(KeyCode::Space),
                             Key::of(KeyCode::Tab),     Key::of(KeyCode::Enter),
                             Key::of(KeyCode::PageUp),  Key::of(KeyCode::PageDown)};
  Action action;
  // Of 20 values, 0 to 9 choose from KEYS, 10 to 13 a digit and 14 to 19 a letter. KEYS must keep
  // at least ten entries, because pick is used as its index.
  const uint64_t pick = random() % 20;
  if (pick < 10) {
    action.key = KEYS[pick];
  } else if (pick < 14) {
    action.key = Key::of_digit(static_cast<uint8_t>(random() % 10));
  } else {
    action.key = Key::of_letter(static_cast<char>('a' + random() % 26));
  }
  action.shift = random() % 5 == 0;
  action.release_after = random() % 3 != 0;
  // A whole number of ticks from 0 to 24, at most 0.48 seconds. With no wait, the next key follows
  // without an update between.
  action.wait_seconds = 0.02 * static_cast<double>(random() % 25);
  return action;
}

bool is_door_cell(const Room& room, int32_t x, int32_t y) {
  // Things may not stand on a door cell, since that is where the player arrives and leaves.
  return std::any_of(room.doors.begin(), room.doors.end(), [&](const Door& d) {
    return door_cell(room, d) == Cell{x, y};
  });
}

void expect_invariants(const Game& game) {
  // A failed assertion leaves just this function, not the caller. The play loop notices it through
  // HasFailure().
  ASSERT_GE(game.health, 0);
  ASSERT_LE(game.health, game.top_health);
  ASSERT_GE(game.money, 0);
  ASSERT_GE(game.points, 0);
  ASSERT_GE(game.lives, 0);
  for (int64_t n : game.ammo) ASSERT_GE(n, 0);
  for (int64_t n : game.carried) ASSERT_GE(n, 0);
  for (int64_t n : game.prizes) ASSERT_GE(n, 0);
  // Must come before current_room(), which needs a valid room index.
  ASSERT_LT(game.room, game.rooms.size());
  const Room& room = game.current_room();
  ASSERT_TRUE(inside(room, game.x, game.y));
  for (size_t i = 0; i < room.things.size(); ++i) {
    const Thing& t = room.things[i];
    ASSERT_TRUE(inside(room, t.x, t.y)) << "thing " << t.id;
    ASSERT_FALSE(is_door_cell(room, t.x, t.y)) << "thing " << t.id << " on a door cell";
    // Starting at i + 1 compares each pair once and no thing with itself.
    for (size_t j = i + 1; j < room.things.size(); ++j)
      ASSERT_FALSE(t.x == room.things[j].x && t.y == room.things[j].y)
          << "things " << t.id << " and " << room.things[j].id << " share a cell";
  }
  if (game.boss) {
    // Adding 1 on the left avoids subtracting from an unsigned size.
    ASSERT_EQ(game.room + 1, game.rooms.size()) << "the boss is only in the last room";
  }
}

// The states that may follow each state within one tick or key.
bool allowed(const GameState& before, const GameState& after) {
  // Compares the kind of state and not its contents, so a state may always follow itself.
  if (before.index() == after.index())
    return true;
  if (std::holds_alternative<game_state::Playing>(before)) {
    return std::holds_alternative<game_state::Paused>(after) ||
           std::holds_alternative<game_state::Dying>(after) ||
           std::holds_alternative<game_state::GameOver>(after) ||
           std::holds_alternative<game_state::LevelDone>(after) ||
           std::holds_alternative<game_state::Won>(after);
  }
  // Dying leads back to play. The end of the game is reached from Playing directly, so Dying to
  // GameOver counts as an error.
  if (std::holds_alternative<game_state::Dying>(before))
    return std::holds_alternative<game_state::Playing>(after);
  // From the other states no key or tick may lead elsewhere; a finished level is left through
  // next_level(), which is not checked here.
  return false;
}

struct RunResult {
  std::vector<std::string> transcript;
  int levels_finished = 0;
};

RunResult play_randomly(uint64_t seed, Computer computer, Difficulty difficulty, int actions) {
  RunResult result;
  std::mt19937_64 random(seed);
  // The multiplication wraps and gives the game a different seed from the key generator, while
  // both still depend on the one seed passed in.
  Game game = new_game(computer, difficulty, seed * 0x9E3779B97F4A7C15);
  auto record = [&result, &game]() {
    for (const OutputEvent& e : game.outputs) {
      if (const auto* s = std::get_if<Speak>(&e))
        result.transcript.push_back("say " + s->text);
      if (const auto* p = std::get_if<PlaySound>(&e))
        result.transcript.push_back("play " + p->group);
    }
    // Emptying the queue after copying it keeps each event from entering the transcript twice.
    game.outputs.clear();
  };
  auto check = [&](const GameState& before) {
    expect_invariants(game);
    EXPECT_TRUE(allowed(before, game.state))
        << "state " << before.index() << " -> " << game.state.index();
    // Looks at the moment of entering Dying, when shots and bombs in flight must already be gone.
    if (std::holds_alternative<game_state::Dying>(game.state) &&
        !std::holds_alternative<game_state::Dying>(before)) {
      EXPECT_TRUE(game.projectiles.empty()) << "projectiles outlive a lost life";
      EXPECT_TRUE(game.bombs.empty());
    }
  };
  record();
  // Up, Down, Left, Right and Control, in the order in which poll_held_keys() expects them.
  std::array<bool, 5> down{};
  bool shop_asked = false;
  for (int n = 0; n < actions && !::testing::Test::HasFailure(); ++n) {
    if (std::holds_alternative<game_state::GameOver>(game.state) ||
        std::holds_alternative<game_state::Won>(game.state))
      break;
    // The shop is passed through without buying: the request seen in the last round leads straight
    // to the next level.
    if (shop_asked) {
      shop_asked = false;
      game.next_level();
      ++result.levels_finished;
      record();
      continue;
    }
    const Action action = random_action(random);
    // A copy, because key_down() may change the state that check() compares with.
    GameState before = game.state;
    game.key_down(action.key, {.shift = action.shift});
    check(before);
    record();
    const int polled = action.key.code == KeyCode::Up        ? 0
                       : action.key.code == KeyCode::Down    ? 1
                       : action.key.code == KeyCode::Left    ? 2
                       : action.key.code == KeyCode::Right   ? 3
                       : action.key.code == KeyCode::Control ? 4
                                                             : -1;
    if (polled >= 0)
      down[polled] = true;
    // Adding 0.5 rounds to the nearest tick; a quotient just below a whole number would otherwise
    // lose one.
    const int ticks = static_cast<int>(action.wait_seconds / 0.02 + 0.5);
    for (int t = 0; t < ticks; ++t) {
      before = game.state;
      // The held keys are reported before each tick, so update() sees the same keys the player
      // still has down.
      game.poll_held_keys(down);
      if (game.update(0.02) == GameRequest::OpenShop)
        shop_asked = true;
      check(before);
      record();
      (void)game.loop_list();
    }
    if (action.release_after) {
      if (polled >= 0)
        down[polled] = false;
      game.key_up(action.key);
      record();
    }
  }
  return result;
}

TEST(GameProperties, RandomPlayKeepsTheInvariants) {
  // The remainders by 3 and by 4 repeat together every 12 seeds, so 24 seeds try each pair of
  // computer and difficulty twice.
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    const auto computer = static_cast<Computer>(seed % 3);
    const auto difficulty = static_cast<Difficulty>(seed % 4);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const RunResult run = play_randomly(seed, computer, difficulty, 1500);
    ASSERT_FALSE(HasFailure());
    EXPECT_FALSE(run.transcript.empty());
  }
}

TEST(GameProperties, SameSeedAndKeysGiveTheSameGame) {
  for (uint64_t seed : {3u, 17u}) {
    const RunResult a = play_randomly(seed, Computer::Intel, Difficulty::Hard, 800);
    const RunResult b = play_randomly(seed, Computer::Intel, Difficulty::Hard, 800);
    // The transcript holds spoken texts and sound names in order; volumes and delays are not part
    // of the comparison.
    EXPECT_EQ(a.transcript, b.transcript) << "seed " << seed;
  }
}

}  // namespace
}  // namespace tinbrawl
