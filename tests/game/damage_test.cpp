/*
 * Checks what a hit does to the player, from the scaling of the damage to the loss of a life or
 * the end of the game. The tests call hurt_player() on a fresh room and read both the game's
 * fields and the sounds and speech it put out. A hit first has to find the game in play, then gets
 * past the firewall and the surge protector before it costs health. The outputs pile up during a
 * test, so later checks also see the earlier sounds and lines.
 */
#include <gtest/gtest.h>

#include "case_name.h"
#include "game/flow_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "things/spoken_names.h"

namespace tinbrawl {
namespace {

using testing_support::room_game;
using testing_support::sounds;
using testing_support::sounds_named;
using testing_support::speeches;
using testing_support::spoken;

// One row of the table: the raw damage and the settings that scale it, and the health it should
// cost. Test names are built from the first three fields only, so two rows that differ just in
// taken would get the same name, which GoogleTest rejects.
struct DamageCase {
  double damage;
  Difficulty difficulty;
  Computer computer;
  int64_t taken;
};

// How a case reads in test names and failure messages.
void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << testing_support::case_name("damage", c.damage, name_of(c.difficulty),
                                     name_of(c.computer));
}

class DamageTaken : public ::testing::TestWithParam<DamageCase> {};

// Easy halves the damage, Hard multiplies it by 1.5 and Insane by 2.5, and an Apple takes a tenth
// off: 12 on Insane is 30, or 27 on an Apple. Halves round up, and a hit costs at least 1, even
// with a raw damage of 0.
TEST_P(DamageTaken, ScalesByDifficultyAndComputerAndRounds) {
  const DamageCase c = GetParam();
  Game game = room_game(5, 5, 2, 2);
  game.difficulty = c.difficulty;
  game.computer = c.computer;
  game.hurt_player(c.damage, HitRange::Close);
  EXPECT_EQ(game.health, 100 - c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamageTaken,
    ::testing::Values(DamageCase{12, Difficulty::Normal, Computer::Amd, 12},
                      DamageCase{12, Difficulty::Easy, Computer::Amd, 6},
                      DamageCase{12, Difficulty::Insane, Computer::Amd, 30},
                      DamageCase{12, Difficulty::Insane, Computer::Apple, 27},
                      DamageCase{1, Difficulty::Easy, Computer::Amd, 1},
                      DamageCase{5, Difficulty::Easy, Computer::Amd, 3},     // 2.5 rounds up
                      DamageCase{9, Difficulty::Hard, Computer::Intel, 14},  // 13.5 rounds up
                      DamageCase{0, Difficulty::Normal, Computer::Amd, 1}),
    ::testing::PrintToStringParamName());

// The range of the hit picks the sound, while both kinds cost the same health: two hits of 5 leave
// 90.
TEST(HurtPlayer, PlaysTheHitOfItsKind) {
  Game game = room_game(5, 5, 2, 2);
  game.hurt_player(5, HitRange::Ranged);
  game.hurt_player(5, HitRange::Close);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"hit_thrown", "hit_close"}));
  EXPECT_DOUBLE_EQ(sounds_named(game, "hit_close")[0].volume, 0.9);
  EXPECT_EQ(game.health, 90);
}

// A blocked hit plays only the firewall's sound, not the hit sound. The close hit goes through
// while the firewall is still up, so 8 comes off.
TEST(HurtPlayer, FirewallBlocksOnlyRangedHits) {
  Game game = room_game(5, 5, 2, 2);
  game.firewall = 10.0;
  game.hurt_player(8, HitRange::Ranged);
  EXPECT_EQ(game.health, 100);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"firewall_blocks"}));
  game.hurt_player(8, HitRange::Close);
  EXPECT_EQ(game.health, 92);
}

// The order of the two protections matters: if the surge protector came first, the ranged hit
// would use up a charge that the firewall could have saved.
TEST(HurtPlayer, FirewallGoesBeforeTheSurgeProtector) {
  Game game = room_game(5, 5, 2, 2);
  game.firewall = 10.0;
  game.surge_charges = 2;
  game.hurt_player(8, HitRange::Ranged);
  EXPECT_EQ(game.surge_charges, 2);
  game.hurt_player(8, HitRange::Close);  // a ram in the same moment uses a charge
  EXPECT_EQ(game.surge_charges, 1);
  EXPECT_EQ(game.health, 100);
}

// Each charge absorbs one whole hit of either range, whatever its damage. Only the hit that uses
// the last charge announces the end, with a sound half a second later so that it follows the block
// sound. The fourth hit then costs its full 10.
TEST(HurtPlayer, ThreeSurgeChargesAbsorbThreeHitsAndTheLastWearsOff) {
  Game game = room_game(5, 5, 2, 2);
  game.surge_charges = 3;
  game.hurt_player(10, HitRange::Close);
  game.hurt_player(10, HitRange::Ranged);
  EXPECT_TRUE(spoken(game).empty());
  game.hurt_player(10, HitRange::Close);
  EXPECT_EQ(game.health, 100);
  EXPECT_EQ(game.surge_charges, 0);
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"surge_blocks", "surge_blocks", "surge_blocks",
                                                    "wears_off"}));
  EXPECT_DOUBLE_EQ(sounds_named(game, "wears_off")[0].delay_seconds, 0.5);
  const auto said = speeches(game);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].text, "surge protector wore off.");
  EXPECT_TRUE(said[0].extra);
  game.hurt_player(10, HitRange::Close);
  EXPECT_EQ(game.health, 90);
}

// The low_health flag keeps the warning from repeating: the hit from 25 to 24 adds nothing. The
// flag must be cleared by healing above a quarter before the next drop can warn again, here from
// 60 to 20.
TEST(HurtPlayer, LowHealthIsToldOnceAndAgainAfterHealing) {
  Game game = room_game(5, 5, 2, 2);
  game.hurt_player(74, HitRange::Close);  // 26 left: not low yet
  EXPECT_FALSE(game.low_health);
  game.hurt_player(1, HitRange::Close);  // 25: a quarter
  EXPECT_TRUE(game.low_health);
  EXPECT_DOUBLE_EQ(game.low_health_timer, 5.0);
  game.hurt_player(1, HitRange::Close);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Low health!"}));
  EXPECT_EQ(sounds_named(game, "low_health").size(), 1u);

  game.health = 60;
  game.check_low_health();
  EXPECT_FALSE(game.low_health);
  game.hurt_player(40, HitRange::Close);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Low health!", "Low health!"}));
  EXPECT_EQ(speeches(game)[0].interrupt, Interrupt::No);
}

// The hit of 50 on 10 health stops at 0 instead of going negative. Losing a life also lets go of
// held directions and the attack and removes shots and bombs, so none of them carry over. The
// sounds include no low health warning, and the game waits in Dying for 2.5 seconds.
TEST(HurtPlayer, HealthStopsAtZeroAndALifeIsLost) {
  Game game = room_game(5, 5, 2, 2);
  game.health = 10;
  game.low_health = true;
  game.held_directions = {Direction::North, Direction::East};
  game.attack_held = true;
  game.projectiles.push_back(Projectile{});
  game.bombs.push_back(FallingBomb{});
  game.hurt_player(50, HitRange::Close);
  EXPECT_EQ(game.health, 0);
  EXPECT_EQ(game.lives, 2);
  EXPECT_TRUE(game.held_directions.empty());
  EXPECT_FALSE(game.attack_held);
  EXPECT_FALSE(game.low_health);
  EXPECT_TRUE(game.projectiles.empty());
  EXPECT_TRUE(game.bombs.empty());
  EXPECT_EQ(sounds(game), (std::vector<std::string>{"hit_close", "lose_life"}));
  const auto said = speeches(game);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].text, "You lost a life! 2 lives left.");
  EXPECT_EQ(said[0].interrupt, Interrupt::No);
  const auto* dying = std::get_if<game_state::Dying>(&game.state);
  // Fails the test here if the state is not Dying, since the next line reads through the pointer.
  ASSERT_NE(dying, nullptr);
  EXPECT_DOUBLE_EQ(dying->seconds_left, 2.5);
}

TEST(HurtPlayer, TheLastButOneLifeIsSpokenInTheSingular) {
  Game game = room_game(5, 5, 2, 2);
  game.lives = 2;
  game.health = 1;
  game.hurt_player(1, HitRange::Close);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"You lost a life! 1 life left."}));
}

// With no life left the state goes to GameOver instead of Dying, and the score is spoken in place
// of the lives left. The game over sound waits 1.5 seconds.
TEST(HurtPlayer, LosingTheLastLifeEndsTheGameAndLaterHitsDoNothing) {
  Game game = room_game(5, 5, 2, 2);
  game.lives = 1;
  game.health = 5;
  game.points = 1250;
  game.projectiles.push_back(Projectile{});
  game.hurt_player(30, HitRange::Ranged);
  EXPECT_TRUE(std::holds_alternative<game_state::GameOver>(game.state));
  EXPECT_EQ(game.lives, 0);
  EXPECT_TRUE(game.projectiles.empty());
  const auto over = sounds_named(game, "game_over");
  ASSERT_EQ(over.size(), 1u);
  EXPECT_DOUBLE_EQ(over[0].delay_seconds, 1.5);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Game over. Your score: 1250 points."}));

  // Hits after the end must add no output and must not take lives below 0.
  const size_t before = game.outputs.size();
  game.hurt_player(30, HitRange::Close);
  game.hurt_player(30, HitRange::Ranged);
  EXPECT_EQ(game.outputs.size(), before);
  EXPECT_EQ(game.lives, 0);
}

TEST(HurtPlayer, AScoreOfOnePointIsSingular) {
  Game game = room_game(5, 5, 2, 2);
  game.lives = 1;
  game.health = 1;
  game.points = 1;
  game.hurt_player(1, HitRange::Close);
  EXPECT_EQ(spoken(game), (std::vector<std::string>{"Game over. Your score: 1 point."}));
}

// Only a game in play can be hurt. This matters most for Dying: a second hit during that pause
// would otherwise cost another life. The empty outputs show that not even the hit sound is played.
TEST(HurtPlayer, DoesNothingOutsidePlay) {
  const GameState states[] = {game_state::Paused{}, game_state::Dying{1.0},
                              game_state::LevelDone{1.0}, game_state::Won{}};
  for (const GameState& s : states) {
    Game game = room_game(5, 5, 2, 2);
    game.state = s;
    game.hurt_player(50, HitRange::Close);
    EXPECT_EQ(game.health, 100);
    EXPECT_TRUE(game.outputs.empty());
  }
}

// Health of 0 clears the flag although it is below a quarter, because losing a life has its own
// messages. Above the limit, 26 clears it too, and neither case makes a sound or speaks.
TEST(CheckLowHealth, ClearsTheWarningAtZeroAndAboveAQuarter) {
  Game game = room_game(5, 5, 2, 2);
  game.low_health = true;
  game.health = 0;
  game.check_low_health();
  EXPECT_FALSE(game.low_health);
  game.low_health = true;
  game.health = 26;
  game.check_low_health();
  EXPECT_FALSE(game.low_health);
  EXPECT_TRUE(game.outputs.empty());
}

}  // namespace
}  // namespace tinbrawl
