/*
 * Applies a hit to the player and what follows from it: a block, a loss of health with its
 * warning, or a lost life. Blocks are tried before any damage is worked out. When health runs out,
 * held input, shots and bombs are cleared and the state becomes Dying, or GameOver with no lives
 * left.
 */
#include <algorithm>

#include "game/flow.h"
#include "game/game.h"
#include "game/practice.h"
#include "game/sentences.h"
#include "things/difficulty.h"
#include "things/sound_cues.h"

namespace tinbrawl {

namespace {
// Apple computers shrug off a tenth of every hit.
constexpr double APPLE_DAMAGE_SHARE = 0.9;
constexpr double DYING_SECONDS = 2.5;
}  // namespace

void Game::hurt_player(double damage, HitRange range) {
  // Once a hit has cost a life the state is no longer Playing, so later hits in the same tick do
  // nothing.
  if (!game_is_playing(*this))
    return;
  // Tested before the surge charges, so a hit the firewall stops does not use one up.
  if (range == HitRange::Ranged && firewall > 0.0) {
    play(Cue::FirewallBlocks);
    return;
  }
  if (surge_charges > 0) {
    --surge_charges;
    play(Cue::SurgeBlocks);
    if (surge_charges == 0) {
      play(Cue::WearsOff, {.delay_seconds = 0.5});
      say_extra("surge protector wore off.");
    }
    return;
  }

  double scaled = damage * info(difficulty).damage_factor;
  if (computer == Computer::Apple)
    scaled *= APPLE_DAMAGE_SHARE;
  // Every unblocked hit costs at least 1: 0.3 rounds to 0 but still takes 1, while 4.5 takes 5.
  const int64_t taken = std::max<int64_t>(1, round_half_away(scaled));
  // Practice costs no life.
  const int64_t lowest = practice ? PRACTICE_LOWEST_HEALTH : 0;
  // The upper bound is raised to lowest if need be, since std::clamp needs its bounds in order.
  health = std::clamp<int64_t>(health - taken, lowest, std::max<int64_t>(top_health, lowest));
  if (above_low_health(*this))
    low_health = false;
  play(PlaySound{.group = range == HitRange::Ranged ? "hit_thrown" : "hit_close", .volume = 0.9});
  if (health > 0) {
    check_low_health();
    return;
  }

  lives = std::max<int64_t>(0, lives - 1);
  held_directions.clear();
  attack_held = false;
  low_health = false;
  projectiles.clear();
  bombs.clear();
  play(Cue::LoseLife);
  if (lives < 1) {
    state = game_state::GameOver{};
    play(Cue::GameOver, {.delay_seconds = 1.5});
    // Negative points would turn into a huge number in the unsigned cast.
    say(game_over_sentence(static_cast<uint64_t>(std::max<int64_t>(points, 0))), Interrupt::No);
    return;
  }
  say(life_lost_sentence(static_cast<uint64_t>(lives)), Interrupt::No);
  state = game_state::Dying{DYING_SECONDS};
}

// The low_health flag makes the warning sound once per drop; rising above the limit clears it, so
// the next drop warns again. With a top health of 100, 25 is low and 26 is not.
void Game::check_low_health() {
  if (health > 0 && !above_low_health(*this)) {
    if (!low_health) {
      low_health = true;
      low_health_timer = LOW_HEALTH_REPEAT_SECONDS;
      play(Cue::LowHealth);
      say("Low health!", Interrupt::No);
    }
    return;
  }
  low_health = false;
}

}  // namespace tinbrawl
