/*
 * Plays a single game from a script, with no menus around it: keys and ticks go straight to the
 * Game, and the events it queues become transcript lines. Keys, ticks and loss of focus all end in
 * services(), which empties that queue and destroys the game once it signals its end. After that
 * the clock still runs and F1 is still answered, but nothing is left to play.
 */
#include "sim/game_session.h"

#include <cmath>
#include <type_traits>

#include "sim/json_dump.h"
#include "sim/transcript.h"

namespace tinbrawl::sim {
namespace {

constexpr double TICK_SECONDS = 0.02;

// index_of turns the result into a slot of physically_down_, which poll_held_keys reads on each
// tick.
std::optional<PolledKey> polled(const Key& key) {
  switch (key.code) {
    case KeyCode::Up:
      return PolledKey::Up;
    case KeyCode::Down:
      return PolledKey::Down;
    case KeyCode::Left:
      return PolledKey::Left;
    case KeyCode::Right:
      return PolledKey::Right;
    case KeyCode::Control:
      return PolledKey::Control;
    default:
      return std::nullopt;
  }
}

bool screen_is_playing(const std::optional<Game>& game) {
  return game.has_value();
}

}  // namespace

GameSession::GameSession(const SessionOptions& options, LineSink sink)
    : options_(options), sink_(std::move(sink)), program_rng_(options.seed) {
  // Exactly what Enter on the difficulty list does.
  const PlaySound pick{"pick_difficulty", 0.0, 0.9, 1.0, 0.0};
  sink_(play_line(ticks_, pick));
  // The game is seeded with the first number drawn from the program's generator, not with
  // options.seed itself, so the draw must stay the first one for transcripts to repeat.
  const uint64_t game_seed = program_rng_.next_u64();
  game_ = new_game(options_.computer, options_.difficulty, game_seed);
  game_->beep_on = options_.difficulty == Difficulty::Easy ? targeting_beep_easy_ : targeting_beep_;
  game_->volume = volume_;
  game_->saves_folder = options_.saves_folder;
  services();
}

void GameSession::run(const Script& script) {
  for (const ScriptLine& line : script.lines) execute(line.command);
}

void GameSession::set_physical(const Key& key, bool down) {
  if (const auto k = polled(key))
    physically_down_[index_of(*k)] = down;
}

void GameSession::key_down(const Key& key, bool shift) {
  // Handled before the game is looked at, so the key never reaches it and works without one.
  if (key.code == KeyCode::F1) {
    sink_(request_line(ticks_, "manual"));
    services();
    return;
  }
  if (screen_is_playing(game_)) {
    // The session's settings go into the game before the key and come back after it. Easy has a
    // beep setting of its own, so a change made there leaves the one for the other difficulties
    // alone.
    game_->beep_on = game_->difficulty == Difficulty::Easy ? targeting_beep_easy_ : targeting_beep_;
    game_->key_down(key, shift);
    // The front end keeps what the game changed in play.
    volume_ = game_->volume;
    (game_->difficulty == Difficulty::Easy ? targeting_beep_easy_ : targeting_beep_) =
        game_->beep_on;
  }
  services();
}

void GameSession::key_up(const Key& key) {
  if (screen_is_playing(game_))
    game_->key_up(key);
  services();
}

void GameSession::tick() {
  // Counts even when no game is left. Held keys are polled before the update so that this step
  // already acts on them.
  ++ticks_;
  if (screen_is_playing(game_)) {
    game_->poll_held_keys(physically_down_);
    game_->update(TICK_SECONDS);
  }
  services();
}

void GameSession::services() {
  if (!game_)
    return;
  // Taken out of the game first, so the loop does not depend on the game's own list. A moved-from
  // vector has no promised content, hence the clear.
  std::vector<OutputEvent> events = std::move(game_->outputs);
  game_->outputs.clear();
  // Only noted during the loop, so events queued behind the signal are still written before the
  // game is destroyed.
  bool game_over = false;
  for (const OutputEvent& event : events) {
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          // Extra speech is dropped unless the options ask for it. Event types without a branch
          // here write nothing.
          if constexpr (std::is_same_v<E, Speak>) {
            if (!e.extra || options_.extra_speech)
              sink_(say_line(ticks_, e));
          } else if constexpr (std::is_same_v<E, PlaySound>) {
            sink_(play_line(ticks_, e));
          } else if constexpr (std::is_same_v<E, CheatReport>) {
            sink_(box_line(ticks_, e.text));
          } else if constexpr (std::is_same_v<E, GameOverSignal>) {
            game_over = true;
          }
        },
        event);
  }
  if (game_over)
    game_.reset();
}

void GameSession::execute(const Command& command) {
  std::visit(
      [this](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Press>) {
          set_physical(c.key, true);
          key_down(c.key, c.shift);
        } else if constexpr (std::is_same_v<C, Tap>) {
          set_physical(c.key, true);
          key_down(c.key, c.shift);
          // By now key_down has already run services, so lines caused by the press come before
          // those of the release.
          set_physical(c.key, false);
          key_up(c.key);
        } else if constexpr (std::is_same_v<C, Repeat>) {
          // Keyboard auto-repeat reaches only menus (Up and Down); in play it is dropped.
          if (!screen_is_playing(game_) &&
              (c.key.code == KeyCode::Up || c.key.code == KeyCode::Down))
            key_down(c.key, false);
        } else if constexpr (std::is_same_v<C, Release>) {
          set_physical(c.key, false);
          key_up(c.key);
        } else if constexpr (std::is_same_v<C, Hold>) {
          set_physical(c.key, true);
        } else if constexpr (std::is_same_v<C, Unhold>) {
          set_physical(c.key, false);
        } else if constexpr (std::is_same_v<C, Wait>) {
          // Rounded to whole ticks, so 0.5 seconds make 25. The loop does not stop at game over,
          // and the remaining ticks only advance the clock.
          const auto count = static_cast<uint64_t>(std::llround(c.seconds / TICK_SECONDS));
          for (uint64_t i = 0; i < count; ++i) tick();
        } else if constexpr (std::is_same_v<C, FocusLost>) {
          if (screen_is_playing(game_))
            game_->release_held_keys();
          services();
        } else if constexpr (std::is_same_v<C, Dump>) {
          sink_(game_ ? dump_game(*game_) : std::string("null"));
        }
      },
      command);
}

}  // namespace tinbrawl::sim
