/*
 * Checks that an AppSlot lends its app to one holder at a time, so a second borrow comes back
 * empty until the first one goes out of scope.
 */
#include "shell/app_slot.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/app.h"
#include "front/front_fixture.h"

namespace tinbrawl {
namespace {

using AppSlotTest = testing_support::FrontTest;

TEST_F(AppSlotTest, AnEmptySlotLendsNothing) {
  AppSlot slot;
  EXPECT_FALSE(slot.borrow());
  EXPECT_FALSE(slot.lent());
}

TEST_F(AppSlotTest, TheAppIsLentToOneMessageAtATime) {
  start(false);
  AppSlot slot;
  slot.put(&*app);
  {
    AppSlot::Borrow outer = slot.borrow();
    ASSERT_TRUE(outer);
    EXPECT_EQ(&*outer, &*app);
    // A message handled inside the first one, as a modal box would dispatch it.
    EXPECT_FALSE(slot.borrow());
    // The move hands the loan on: outer turns empty, and the slot stays lent until moved is
    // destroyed.
    AppSlot::Borrow moved = std::move(outer);
    EXPECT_TRUE(moved);
    EXPECT_FALSE(outer);
    EXPECT_TRUE(slot.lent());
  }
  EXPECT_FALSE(slot.lent());
  AppSlot::Borrow again = slot.borrow();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->front.screen().index(), app->front.screen().index());
}

}  // namespace
}  // namespace tinbrawl
