/*
 * Walks a MessageHistory through review steps and key presses and compares the text each step
 * returns with the text expected. A history is filled oldest first, and expect_review then runs a
 * list of steps on it, where each answer depends on the position the earlier steps left behind.
 * Adding a message puts that position back on the newest one. key_pressed has to come before the
 * add it concerns, because the origin of the last key decides whether a repeated line is stored
 * again.
 */
#include "app/message_history.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tinbrawl {
namespace {

using Step = HistoryStep;

struct Case {
  Step step;
  std::string said;
};

// The cases form one continuous walk: review moves a position kept in the history, so they cannot
// be reordered or run singly.
void expect_review(MessageHistory& history, const std::vector<Case>& cases) {
  const size_t size = history.size();
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(history.review(cases[i].step), cases[i].said) << "step " << i;
  EXPECT_EQ(history.size(), size) << "a review never adds to the history";
}

MessageHistory of(const std::vector<std::string>& messages) {
  MessageHistory history;
  for (const std::string& m : messages) history.add(m);
  return history;
}

TEST(MessageHistory, AnEmptyHistorySaysSoForEveryStep) {
  MessageHistory history;
  expect_review(history, {{Step::Previous, "No messages yet."},
                          {Step::Next, "No messages yet."},
                          {Step::First, "No messages yet."},
                          {Step::Last, "No messages yet."}});
  EXPECT_EQ(history.size(), 0u);
}

TEST(MessageHistory, StepsGoFromTheNewestBackAndForthAndSayEachEnd) {
  MessageHistory history = of({"one", "two", "three"});
  // Positions run from 0 to 2 and start at 2, so Next at once says "Bottom." and stays. Two steps
  // back reach 0; two more are refused without being counted, since a single Next then says "two".
  // First carries no prefix even when already there.
  expect_review(history, {{Step::Next, "Bottom. three"},
                          {Step::Previous, "two"},
                          {Step::Previous, "one"},
                          {Step::Previous, "Top. one"},
                          {Step::Previous, "Top. one"},
                          {Step::Next, "two"},
                          {Step::Next, "three"},
                          {Step::Next, "Bottom. three"},
                          {Step::First, "one"},
                          {Step::First, "one"},
                          {Step::Next, "two"},
                          {Step::Last, "three"},
                          {Step::Previous, "two"}});
}

TEST(MessageHistory, AOneMessageHistoryIsAtBothEnds) {
  MessageHistory history = of({"only"});
  expect_review(history, {{Step::Previous, "Top. only"},
                          {Step::Next, "Bottom. only"},
                          {Step::First, "only"},
                          {Step::Last, "only"}});
}

TEST(MessageHistory, ANewMessageMovesTheReviewBackToTheNewest) {
  MessageHistory history = of({"a", "b", "c"});
  EXPECT_EQ(history.review(Step::First), "a");
  history.add("d");
  // Had the position stayed on "a", Previous would say "Top. a"; "c" shows that the add moved it
  // to "d" first.
  expect_review(history, {{Step::Previous, "c"}, {Step::Last, "d"}, {Step::Next, "Bottom. d"}});
}

TEST(MessageHistory, KeepsTheLastHundredInOrderAsGiven) {
  MessageHistory history;
  for (int i = 0; i < 105; ++i) history.add("message " + std::to_string(i));
  // Texts are kept exactly, repeats and all.
  history.add("  message 104  ");
  history.add("  message 104  ");
  // 105 numbered messages and 2 spaced ones make 107, so the oldest 7 fall out: index 0 holds
  // "message 7", 97 holds "message 104", and 98 and 99 hold the spaced pair.
  ASSERT_EQ(history.size(), MessageHistory::CAPACITY);
  EXPECT_EQ(history.at(0), "message 7");
  EXPECT_EQ(history.at(97), "message 104");
  EXPECT_EQ(history.at(99), "  message 104  ");
  expect_review(history, {{Step::Previous, "  message 104  "},
                          {Step::First, "message 7"},
                          {Step::Previous, "Top. message 7"}});
}

TEST(MessageHistory, AHeldKeyRepeatingTheNewestLineKeepsItOnce) {
  struct Event {
    std::optional<KeyOrigin> key;  // a key press, or else a message
    std::string message;
  };
  using O = KeyOrigin;
  const std::vector<Event> events = {
      {O::Fresh, ""},
      {{}, "Only item, 1 of 1"},
      {O::HeldRepeat, ""},
      {{}, "Only item, 1 of 1"},
      {O::HeldRepeat, ""},
      {{}, "Only item, 1 of 1"},
      // A repeat that says something new is kept, and so are its own repeats once.
      {O::HeldRepeat, ""},
      {{}, "Other, 2 of 2"},
      {O::HeldRepeat, ""},
      {{}, "Other, 2 of 2"},
      // A repeat that brings back an older line, not the newest, is kept.
      {O::HeldRepeat, ""},
      {{}, "Only item, 1 of 1"},
      // A fresh press saying the same again is kept, as two presses of H are.
      {O::Fresh, ""},
      {{}, "Only item, 1 of 1"},
      // Messages without a key in between follow the last key.
      {{}, "Health 100 of 100."},
      {{}, "Health 100 of 100."},
  };
  MessageHistory history;
  // Nine messages go in and six stay: two repeats of "Only item, 1 of 1" and one of "Other, 2 of
  // 2" are dropped, as each follows a held key and equals the newest line.
  for (const Event& e : events) {
    if (e.key)
      history.key_pressed(*e.key);
    else
      history.add(e.message);
  }
  const std::vector<std::string> kept = {"Only item, 1 of 1",  "Other, 2 of 2",
                                         "Only item, 1 of 1",  "Only item, 1 of 1",
                                         "Health 100 of 100.", "Health 100 of 100."};
  ASSERT_EQ(history.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(history.at(i), kept[i]) << i;
}

TEST(MessageHistory, ALineKeptOnceStillBringsTheReviewBackToIt) {
  MessageHistory history = of({"a", "b"});
  EXPECT_EQ(history.review(HistoryStep::First), "a");
  history.key_pressed(KeyOrigin::HeldRepeat);
  history.add("b");
  ASSERT_EQ(history.size(), 2u);
  // The second "b" is not stored, yet the position returns to index 1, so Previous gives "a"; left
  // at 0 it would give "Top. a".
  EXPECT_EQ(history.review(HistoryStep::Previous), "a");
  EXPECT_EQ(history.review(HistoryStep::Next), "b");
}

}  // namespace
}  // namespace tinbrawl
