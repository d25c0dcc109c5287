/*
 * Checks the spoken-message history that the player reviews with comma and period. Messages enter
 * the history when the app's services pass them on to speech, and the review keys read them back
 * from a position that a new message moves to the end. The tests press keys through the app, then
 * compare what was spoken with the history's size and with the state of the menu or game, which
 * must stay as it was.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "front/front.h"
#include "front/front_fixture.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;
using Items = std::vector<std::string>;

constexpr std::string_view GREETING = "Tinbrawl, Beta 0.3. Main menu. New game, 1 of 6";

class AppHistory : public FrontTest {
 protected:
  // Comma steps one message back and period one forward; with Shift they jump to the first and the
  // last message.
  void comma(bool shift = false) { press(KeyCode::Comma, shift); }
  void period(bool shift = false) { press(KeyCode::Period, shift); }
  // No services call follows, so whatever a repeat says must come straight from key_pressed.
  void repeat(KeyCode code, bool shift = false) {
    app->key_pressed(Key::of(code), {.shift = shift}, KeyPress::AutoRepeat, now);
  }

  // Every history key spoke with interrupt, and nothing but speech came of them.
  void expect_only_interrupting_speech() {
    for (const auto& said : speech.said) EXPECT_TRUE(said.interrupt) << said.text;
    EXPECT_TRUE(sound.played.empty());
    EXPECT_TRUE(app->front.requests().empty());
    EXPECT_TRUE(app->front.outputs().empty());
  }
};

TEST_F(AppHistory, InTheMenuTheKeysReviewWhatWasSpokenAndTouchNothing) {
  start();
  press(KeyCode::Down);
  ASSERT_EQ(last_spoken(), "Settings, 2 of 6");
  clear();

  comma();
  comma();
  period();
  period();
  comma(true);
  period(true);
  // Two messages exist, so the second comma is already at the oldest and the second period at the
  // newest: both repeat the message behind "Top. " or "Bottom. ".
  EXPECT_EQ(spoken(),
            (Items{std::string(GREETING), "Top. " + std::string(GREETING), "Settings, 2 of 6",
                   "Bottom. Settings, 2 of 6", std::string(GREETING), "Settings, 2 of 6"}));
  expect_only_interrupting_speech();
  // Still the greeting and the Settings line: reviewed messages are not recorded again.
  EXPECT_EQ(app->history.size(), 2u);
  EXPECT_EQ(*cursor_of(app->front.screen()), 1u);

  // The menu goes on where it was, and what it says next is the newest message.
  clear();
  press(KeyCode::Down);
  comma();
  EXPECT_EQ(spoken(), (Items{"Read the manual, 3 of 6", "Settings, 2 of 6"}));
}

TEST_F(AppHistory, InPlayTheKeysNeverReachTheGame) {
  Game& game = start_game();
  letter('h');
  press(KeyCode::Right);  // held: the walk goes on while the player reviews
  game.attack_held = true;
  game.set_volume(4);  // not the default: no key of the history may step it
  const Game before = game;
  clear();

  comma();
  comma(true);
  period(true);
  repeat(KeyCode::Comma);
  EXPECT_EQ(speech.said.size(), 4u);
  // The third key was Shift+period, which must speak the newest message wherever the review stood.
  EXPECT_EQ(speech.said[2].text, app->history.at(app->history.size() - 1));
  expect_only_interrupting_speech();
  EXPECT_EQ(game.held_directions, before.held_directions);
  EXPECT_TRUE(game.attack_held);
  EXPECT_EQ(game.volume(), 4u);
  EXPECT_EQ(game.x, before.x);
  EXPECT_EQ(game.step_timer, before.step_timer);
  EXPECT_EQ(game.facing, before.facing);
  EXPECT_TRUE(std::holds_alternative<game_state::Playing>(game.state));

  // The key-ups are nothing to the game either.
  app->key_released(Key::of(KeyCode::Comma), now);
  app->key_released(Key::of(KeyCode::Period), now);
  EXPECT_EQ(game.held_directions, before.held_directions);
  EXPECT_TRUE(game.attack_held);
}

TEST_F(AppHistory, WhatTheGameSaysInPlayIsKeptAndEachNewMessageIsTheNewest) {
  Game& game = start_game();
  game.health = 80;
  letter('h');
  letter('m');
  clear();
  comma();
  EXPECT_EQ(spoken(), Items{"Health 80 of 100."});
  game.say("Level 1.", Interrupt::No);
  // A message enters the history only once services has handed it on, so this must come before the
  // next comma.
  app->services(now);
  clear();
  comma();
  period();
  // "Level 1." moved the position to the end. Had it stayed on the health line, comma would have
  // gone further back instead of to "0 dollars.".
  EXPECT_EQ(spoken(), (Items{"0 dollars.", "Level 1."}));
}

TEST_F(AppHistory, HoldingStepsThroughTheMessagesButNotTheJumps) {
  start_quietly();
  for (const char* text : {"one", "two", "three"}) app->front.say(text, Interrupt::No);
  app->services(now);
  clear();
  repeat(KeyCode::Comma);
  repeat(KeyCode::Comma);
  repeat(KeyCode::Period);
  repeat(KeyCode::Comma, true);
  repeat(KeyCode::Period, true);
  // Five repeats give three messages: from "three" back to "two" and "one", forward to "two", and
  // nothing for the two with Shift.
  EXPECT_EQ(spoken(), (Items{"two", "one", "two"}));
}

TEST_F(AppHistory, KeepsOnlyWhatReachedTheRouterExactlyAsItWent) {
  Game& game = start_game();
  app->front.change_settings([&](Settings& s) { s.extra_speech = false; },
                             SettingsWrite::ThisRunOnly);
  const size_t before = app->history.size();
  game.say_extra("Bottle of coolant.");
  game.say(" \t", Interrupt::No);
  game.say("  Spaced.  ", Interrupt::Yes);
  game.output_queue().emplace_back(CheatReport{"A box only."});
  app->services(now);
  speech.system_voice = true;
  game.output_queue().emplace_back(CheatReport{"A box, spoken too."});
  app->services(now);
  // Of five outputs two are kept. The extra message is switched off, the blank one is dropped, and
  // the first report went only to a box because the system voice was not in use.
  ASSERT_EQ(app->history.size(), before + 2);
  EXPECT_EQ(app->history.at(before), "  Spaced.  ");
  EXPECT_EQ(app->history.at(before + 1), "A box, spoken too.");
}

TEST_F(AppHistory, WorksOnTheScreensThatIgnoreKeysAndNotUnderABox) {
  start_quietly();
  app->front.say("Downloading the update.", Interrupt::Yes);
  app->services(now);
  for (const Screen& screen : {Screen{screen::Downloading{}}, Screen{screen::Closing{}}}) {
    app->front.show(screen);
    clear();
    period();
    EXPECT_EQ(spoken(), Items{"Bottom. Downloading the update."});
    expect_only_interrupting_speech();
  }
  app->box_up = true;
  clear();
  comma();
  EXPECT_TRUE(spoken().empty());
}

}  // namespace
}  // namespace tinbrawl
