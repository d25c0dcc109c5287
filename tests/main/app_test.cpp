/*
 * Checks that version_name drops a zero last part after "Beta", keeps other ones, and words "1"
 * differently.
 */
#include <gtest/gtest.h>

#include "front/front_fixture.h"
#include "main/app.h"

namespace tinbrawl {
namespace {

using testing_support::FrontTest;

using AppTest = FrontTest;

TEST_F(AppTest, VersionNames) {
  EXPECT_EQ(version_name("0.4.0"), "Beta 0.4");
  EXPECT_EQ(version_name("0.4.2"), "Beta 0.4.2");
  EXPECT_EQ(version_name("1"), "version 1");
}

}  // namespace
}  // namespace tinbrawl
