/*
 * Steps a Game by hand and checks what its update does to timers, effects, projectiles, things and
 * the state of play, and which request it returns. A test sets fields directly, calls update once
 * or through run, then reads the fields back and looks through the game's outputs. Outputs pile up
 * from tick to tick until a test clears them, so sound counts cover everything since the start or
 * the last clear. Several tests pin the order of work within a tick, since an event that ends play
 * must keep the later steps from running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "game/practice.h"

namespace tinbrawl {
namespace {

using testing_support::room_game;
using testing_support::sounds;
using testing_support::sounds_named;
using testing_support::speeches;
using testing_support::spoken;
using testing_support::thing_at;

// A quiet 9 by 9 room, cleared, with the player in the middle: only what a test sets up is heard.
Game quiet_room() {
  Game game = room_game(9, 9, 4, 4);
  game.current_room().cleared = true;
  // Far beyond the longest test, about 30 seconds of game time, so the ambience cannot come due
  // unless a test lowers this.
  game.ambience_timer = 1000.0;
  return game;
}

// Plays in ticks of 0.02 s. The 1e-9 keeps rounding in the summed t from adding a tick: 0.58 gives
// 29 ticks, even if the sum ends a hair below 0.58.
void run(Game& game, double seconds) {
  for (double t = 0.0; t < seconds - 1e-9; t += 0.02) game.update(0.02);
}

// dx and dy give the direction, speed is in cells a second and range in cells still to fly. With
// the defaults a shot covers 0.7 cells in 0.1 s and takes a player from 100 health to 92.
Projectile shot(double x, double y, int32_t dx, int32_t dy, double speed = 7.0, double range = 8.0,
                double damage = 8.0) {
  Projectile p;
  p.sound = "paper_flying";
  p.x = x;
  p.y = y;
  p.dx = dx;
  p.dy = dy;
  p.speed = speed;
  p.range = range;
  p.damage = damage;
  return p;
}

TEST(Update, AJumpLandsAfterSixTenthsOfASecondOnce) {
  Game game = quiet_room();
  game.jump_timer = 0.6;
  // 29 ticks leave about 0.02 s in the air, so the next single tick is the one that lands.
  run(game, 0.58);
  EXPECT_TRUE(sounds(game).empty());
  game.update(0.02);
  // This comparison allows almost no slack near zero, so a small remainder from the repeated
  // subtractions would fail.
  EXPECT_DOUBLE_EQ(game.jump_timer, 0.0);
  const auto landing = sounds_named(game, "jump_landing");
  ASSERT_EQ(landing.size(), 1u);
  EXPECT_DOUBLE_EQ(landing[0].volume, 0.7);
  run(game, 1.0);
  EXPECT_EQ(sounds_named(game, "jump_landing").size(), 1u);
}

TEST(Update, PlayerTimersCountDown) {
  Game game = quiet_room();
  game.step_timer = 0.5;
  game.attack_timer = 0.5;
  game.since_attack = 1.0;
  // Shorter than the tick below: the timer must stop at 0 and not go to -0.05.
  game.stun_timer = 0.05;
  game.update(0.1);
  EXPECT_DOUBLE_EQ(game.step_timer, 0.4);
  EXPECT_DOUBLE_EQ(game.attack_timer, 0.4);
  EXPECT_DOUBLE_EQ(game.since_attack, 1.1);
  EXPECT_DOUBLE_EQ(game.stun_timer, 0.0);
  EXPECT_TRUE(sounds(game).empty());
}

TEST(Update, CoolingDownEndsWithAChime) {
  Game game = quiet_room();
  game.overheat_timer = 0.05;
  game.update(0.1);
  EXPECT_DOUBLE_EQ(game.overheat_timer, 0.0);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"cooled_down"}));
  EXPECT_DOUBLE_EQ(sounds_named(game, "cooled_down")[0].volume, 0.8);
  // The timer is already at zero, so a second tick must not chime again.
  game.update(0.1);
  EXPECT_EQ(sounds(game).size(), 1u);
}

TEST(Update, AmdHeatDrainsOnlyAfterARest) {
  Game game = quiet_room();
  game.heat = 6.0;
  game.since_attack = 1.45;
  game.update(0.05);  // 1.5: not yet more than the rest
  EXPECT_DOUBLE_EQ(game.heat, 6.0);
  // The time since the attack is advanced before it is compared: it goes from 1.5 to 1.6, and this
  // same tick drains 0.4, a rate of 4 a second.
  game.update(0.1);
  EXPECT_DOUBLE_EQ(game.heat, 5.6);
  // Two seconds would drain 8, more than the 5.6 left, so the heat must stop at zero.
  game.update(2.0);
  EXPECT_DOUBLE_EQ(game.heat, 0.0);

  Game intel = quiet_room();
  intel.computer = Computer::Intel;
  intel.heat = 6.0;
  // Well past the rest that lets the other computer cool, so only the kind of computer can keep
  // the heat at 6.
  intel.since_attack = 10.0;
  intel.update(0.1);
  EXPECT_DOUBLE_EQ(intel.heat, 6.0);
}

TEST(Update, EffectsWearOffInTheirOrderWithSoundThenWords) {
  Game game = quiet_room();
  // Firewall has less time left than turbo, but both end within one tick. The reports must follow
  // the fixed order of effects, turbo first, not the order of running out.
  game.firewall = 0.01;
  game.turbo = 0.02;
  game.overclock = 3.0;
  game.update(0.02);
  EXPECT_DOUBLE_EQ(game.turbo, 0.0);
  EXPECT_DOUBLE_EQ(game.firewall, 0.0);
  EXPECT_DOUBLE_EQ(game.overclock, 2.98);
  ASSERT_EQ(game.outputs.size(), 4u);
  const auto* first_sound = std::get_if<PlaySound>(&game.outputs[0]);
  const auto* first_words = std::get_if<Speak>(&game.outputs[1]);
  const auto* second_sound = std::get_if<PlaySound>(&game.outputs[2]);
  const auto* second_words = std::get_if<Speak>(&game.outputs[3]);
  // get_if gives null when an output is of another kind, so this must stop the test before the
  // pointers are used.
  ASSERT_TRUE(first_sound && first_words && second_sound && second_words);
  EXPECT_EQ(first_sound->group, "wears_off");
  EXPECT_DOUBLE_EQ(first_sound->volume, 0.8);
  EXPECT_EQ(first_words->text, "turbo wore off.");
  EXPECT_TRUE(first_words->extra);
  EXPECT_EQ(second_sound->group, "wears_off");
  EXPECT_EQ(second_words->text, "firewall wore off.");
  EXPECT_TRUE(second_words->extra);
}

TEST(Update, EveryEffectHasItsName) {
  Game game = quiet_room();
  game.turbo = game.math_coprocessor = game.thermal_paste = game.overclock = game.firewall = 0.1;
  game.update(0.1);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"turbo wore off.", "math coprocessor wore off.",
                                                    "thermal paste wore off.",
                                                    "overclock wore off.", "firewall wore off."}));
  EXPECT_EQ(sounds_named(game, "wears_off").size(), 5u);
}

TEST(Update, TheLowHealthSoundRepeatsEveryFiveSecondsUntilHealed) {
  Game game = quiet_room();
  game.health = 20;
  game.check_low_health();
  // Drops whatever the check itself put out, so that only the repeats made by update are counted.
  game.outputs.clear();
  run(game, 4.9);
  EXPECT_TRUE(sounds_named(game, "low_health").empty());
  run(game, 0.2);
  EXPECT_EQ(sounds_named(game, "low_health").size(), 1u);
  // 9.9 s in all: the second repeat is due at 10 s, counted from the check and not from a fresh
  // press or hit.
  run(game, 4.8);
  EXPECT_EQ(sounds_named(game, "low_health").size(), 1u);
  run(game, 0.2);
  EXPECT_EQ(sounds_named(game, "low_health").size(), 2u);
  EXPECT_TRUE(spoken(game).empty());

  game.health = 60;
  // Health was set directly, so the test runs the check itself to end the warning. The 20 s that
  // follow would otherwise hold four more repeats.
  game.check_low_health();
  run(game, 20.0);
  EXPECT_EQ(sounds_named(game, "low_health").size(), 2u);
}

TEST(Update, NothingMovesWhilePaused) {
  Game game = quiet_room();
  game.state = game_state::Paused{};
  game.step_timer = 0.3;
  game.jump_timer = 0.2;
  game.turbo = 0.1;
  game.held_directions = {Direction::East};
  game.projectiles.push_back(shot(4, 1, 0, 1));
  run(game, 2.0);
  EXPECT_DOUBLE_EQ(game.step_timer, 0.3);
  EXPECT_DOUBLE_EQ(game.jump_timer, 0.2);
  EXPECT_DOUBLE_EQ(game.turbo, 0.1);
  EXPECT_EQ(game.x, 4);
  EXPECT_DOUBLE_EQ(game.projectiles[0].y, 1.0);
  EXPECT_TRUE(game.outputs.empty());
}

TEST(Update, GameOverAndWonStandStill) {
  for (const GameState& s : {GameState{game_state::GameOver{}}, GameState{game_state::Won{}}}) {
    Game game = quiet_room();
    game.state = s;
    game.turbo = 0.1;
    run(game, 1.0);
    EXPECT_DOUBLE_EQ(game.turbo, 0.1);
    EXPECT_TRUE(game.outputs.empty());
  }
}

TEST(Update, AfterALostLifeTheLevelStartsOverWithFullHealthAndEffectsEnded) {
  Game game = new_game(Computer::Amd, Difficulty::Normal, 21);
  game.points = 70;
  game.money = 30;
  game.health = 5;
  game.turbo = 9.0;
  game.math_coprocessor = 9.0;
  game.thermal_paste = 9.0;
  game.overclock = 9.0;
  game.firewall = 9.0;
  game.heat = 7.0;
  game.overheat_timer = 2.0;
  // 50 damage against 5 health costs a life and starts the dying pause.
  game.hurt_player(50, HitRange::Close);
  ASSERT_TRUE(std::holds_alternative<game_state::Dying>(game.state));
  game.outputs.clear();

  // 124 ticks, one short of the 2.5 s pause. Effects stand still meanwhile, so turbo is still at
  // 9.
  run(game, 2.48);
  EXPECT_TRUE(std::holds_alternative<game_state::Dying>(game.state));
  EXPECT_TRUE(game.outputs.empty());
  EXPECT_DOUBLE_EQ(game.turbo, 9.0);
  game.update(0.02);
  EXPECT_TRUE(std::holds_alternative<game_state::Playing>(game.state));
  EXPECT_EQ(game.health, 100);
  EXPECT_FALSE(game.low_health);
  EXPECT_DOUBLE_EQ(game.heat, 0.0);
  // None of these could have run down by itself, so zero shows that the restart cleared them.
  for (const double timer : {game.overheat_timer, game.turbo, game.math_coprocessor,
                             game.thermal_paste, game.overclock, game.firewall})
    EXPECT_DOUBLE_EQ(timer, 0.0);
  EXPECT_EQ(game.lives, 2);
  EXPECT_EQ(game.points, 70);
  EXPECT_EQ(game.money, 30);
  EXPECT_EQ(game.level, 1u);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"level_restart"}));
  ASSERT_FALSE(spoken(game).empty());
  EXPECT_EQ(spoken(game)[0], "Level 1, from the start. You kept everything you collected.");
}

TEST(Projectiles, MoveByTheirSpeedAndHitThePlayersCell) {
  Game game = quiet_room();
  game.projectiles.push_back(shot(4, 8, 0, -1, 7.0, 8.0, 8.0));
  game.update(0.1);
  ASSERT_EQ(game.projectiles.size(), 1u);
  EXPECT_NEAR(game.projectiles[0].y, 7.3, 1e-12);
  EXPECT_NEAR(game.projectiles[0].range, 7.3, 1e-12);
  run(game, 0.5);  // at 4.5 it rounds to the player's cell
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_EQ(game.health, 92);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"hit_thrown"}));
}

TEST(Projectiles, HalvesRoundAwayFromZero) {
  Game game = quiet_room();
  game.x = 2;
  // 3.0 going west by 0.5: 2.5 rounds to 3, not to the player's 2.
  game.projectiles.push_back(shot(3.0, 4, -1, 0, 5.0));
  game.update(0.1);
  ASSERT_EQ(game.projectiles.size(), 1u);
  EXPECT_EQ(game.health, 100);
  // From 2.5 to 2.0, which is the player's column, so now it hits.
  game.update(0.1);
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_EQ(game.health, 92);
}

TEST(Projectiles, APlayerInTheAirLetsThemPassUnder) {
  Game game = quiet_room();
  game.jump_timer = 0.5;
  // One tick moves it 0.14, from 4.6, which rounds to row 5, to 4.46, which rounds to the player's
  // row 4. Even with the player in the air it is removed there, without harm or sound.
  game.projectiles.push_back(shot(4, 4.6, 0, -1, 7.0));
  game.update(0.02);
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_EQ(game.health, 100);
  EXPECT_TRUE(sounds(game).empty());
}

TEST(Projectiles, TheFirewallStopsThem) {
  Game game = quiet_room();
  game.firewall = 5.0;
  game.projectiles.push_back(shot(4, 4.6, 0, -1, 7.0));
  game.update(0.02);
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_EQ(game.health, 100);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"firewall_blocks"}));
}

TEST(Projectiles, VanishAtTheWallOrTheEndOfTheirRange) {
  Game game = quiet_room();
  game.projectiles = {shot(8, 1, 1, 0, 7.0, 8.0),    // leaves the room east
                      shot(1, 1, 0, 1, 7.0, 0.1),    // range runs out
                      shot(1, 7, 0, -1, 7.0, 8.0)};  // keeps flying
  // Marks the survivor, whose index changes from 2 to 0 when the two before it are removed.
  game.projectiles[2].id = 3;
  game.update(0.1);
  ASSERT_EQ(game.projectiles.size(), 1u);
  EXPECT_EQ(game.projectiles[0].id, 3);
  EXPECT_NEAR(game.projectiles[0].y, 6.3, 1e-12);
  EXPECT_EQ(game.health, 100);
}

TEST(Projectiles, TheOnesAfterARemovedOneStillMove) {
  Game game = quiet_room();
  // The first moves to 4.45 and hits, so it is removed during the pass. The other two must still
  // fly their full 1.0 cell: removing an element must not skip the one that slides into its place.
  game.projectiles = {shot(4, 4.55, 0, -1, 1.0), shot(0, 8, 1, 0, 10.0), shot(8, 0, -1, 0, 10.0)};
  game.update(0.1);
  ASSERT_EQ(game.projectiles.size(), 2u);
  EXPECT_DOUBLE_EQ(game.projectiles[0].x, 1.0);
  EXPECT_DOUBLE_EQ(game.projectiles[1].x, 7.0);
  EXPECT_EQ(game.health, 92);
}

TEST(Projectiles, StopOnceTheLastLifeIsLost) {
  Game game = quiet_room();
  game.lives = 1;
  game.health = 1;
  // Both would reach the player's cell in this tick, at 4.45 and 3.55. The first takes the last
  // life, so the second must be dropped without a hit.
  game.projectiles = {shot(4, 4.55, 0, -1, 1.0), shot(4, 3.45, 0, 1, 1.0)};
  game.update(0.1);
  EXPECT_TRUE(std::holds_alternative<game_state::GameOver>(game.state));
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_EQ(sounds_named(game, "hit_thrown").size(), 1u);
}

TEST(Update, ALifeLostToAThingEndsTheTick) {
  Game game = quiet_room();
  game.lives = 2;
  game.health = 1;
  game.ambience_timer = 0.01;
  Thing charger = thing_at(ThingKind::ExpansionCard, 4, 5, 30);
  charger.winding = true;
  // Runs out within the tick, so the blow lands now and takes the single point of health.
  charger.wind_timer = 0.01;
  game.current_room().things.push_back(charger);
  game.update(0.02);
  EXPECT_TRUE(std::holds_alternative<game_state::Dying>(game.state));
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"You lost a life! 1 life left."}));
  // The ambience did not run: its timer was not counted down.
  EXPECT_DOUBLE_EQ(game.ambience_timer, 0.01);
}

TEST(Update, BeatingTheBossWithAHeldAttackEndsTheTick) {
  Game game = quiet_room();
  game.boss = testing_support::boss_at(1, 4, 5, 1);
  game.attack_held = true;
  game.ambience_timer = 0.01;
  game.update(0.02);
  EXPECT_TRUE(std::holds_alternative<game_state::LevelDone>(game.state));
  EXPECT_DOUBLE_EQ(game.ambience_timer, 0.01);
  EXPECT_EQ(spoken(game).front(), "You beat the Intel 8086! 500 points.");
}

TEST(Update, HeldKeysWalkBeforeTheThingsAct) {
  Game game = quiet_room();
  game.current_room().cleared = false;
  // A charger two cells east would step next to the player; the player walks away first.
  Thing charger = thing_at(ThingKind::ExpansionCard, 6, 4, 30);
  // Ready to act at once, so the player's step and the charger's fall in the same tick.
  charger.action_timer = 0.0;
  game.current_room().things.push_back(charger);
  game.held_directions = {Direction::West};
  game.update(0.02);
  EXPECT_EQ(game.x, 3);
  // Now three cells apart, the charger steps toward the player's new cell.
  EXPECT_EQ(game.current_room().things[0].x, 5);
}

}  // namespace
TEST(HolderRequest, TheGameAsksForWhatItsStateOfPlayNeeds) {
  struct Case {
    GameState state;
    GameRequest asked;
  };
  const Case cases[] = {
      {game_state::Playing{}, GameRequest::None},
      {game_state::Paused{false, 1}, GameRequest::None},
      {game_state::Dying{1.0}, GameRequest::None},
      {game_state::GameOver{}, GameRequest::GameOver},
      {game_state::LevelDone{0.5}, GameRequest::None},
      {game_state::LevelDone{0.0}, GameRequest::OpenShop},
      {game_state::LevelDone{-0.01}, GameRequest::OpenShop},
      {game_state::Won{}, GameRequest::Won},
  };
  for (const Case& c : cases) {
    Game game = new_game(Computer::Amd, Difficulty::Normal, 3);
    game.state = c.state;
    // The index names the failing state's kind only; the three LevelDone cases share one.
    EXPECT_EQ(game.holder_request(), c.asked) << c.state.index();
  }
  // The end of a practice is asked for before anything else.
  Game practice = practice_game(5);
  EXPECT_EQ(practice.holder_request(), GameRequest::None);
  // A lesson number this high counts as the end of the practice. GameOver is set as well, to show
  // which of the two requests wins.
  practice.practice->lesson = 1000;
  practice.state = game_state::GameOver{};
  EXPECT_EQ(practice.holder_request(), GameRequest::EndPractice);
}

TEST(HolderRequest, TheTickHandsOverWhatTheGameAsksAfterIt) {
  Game game = new_game(Computer::Amd, Difficulty::Normal, 3);
  game.state = game_state::LevelDone{0.03};
  EXPECT_EQ(game.update(0.02), GameRequest::None);
  // The countdown goes from 0.01 to -0.01 in this tick, and the request is worked out afterwards,
  // so the shop is asked for without waiting another tick.
  EXPECT_EQ(game.update(0.02), GameRequest::OpenShop);
  // Asked again until the holder acts.
  EXPECT_EQ(game.update(0.02), GameRequest::OpenShop);
}

}  // namespace tinbrawl
