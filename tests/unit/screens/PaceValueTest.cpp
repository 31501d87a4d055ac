/*
 * Pins down how a pace moves between 1.0 and 5.0 and which step count, 1 to 41, each value gives.
 * The tests press faster and slower from several starting values, because the count depends on the
 * route taken as well as on the tenth reached.
 */
#include "screens/PaceValue.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace meriskad {
namespace {

PaceValue pressed(PaceValue pace, int faster, int slower) {
  for (int i = 0; i < faster; ++i)
    pace.faster();
  for (int i = 0; i < slower; ++i)
    pace.slower();
  return pace;
}

TEST(PaceValue, StartValueGivesEightSteps) {
  EXPECT_EQ(PaceValue().stepCount(), 8);
}

TEST(PaceValue, StepCountsFollowHowTheValueWasReached) {
  const PaceValue start;
  for (int k = 1; k <= 7; ++k)
    EXPECT_EQ(pressed(start, k, 0).stepCount(), 8 - k) << k << " x +";
  // Seven presses already count as one step; the eighth still changes the value, to exactly 1.0F,
  // and leaves the count at 1.
  EXPECT_EQ(pressed(start, 8, 0).value(), 1.0F);
  EXPECT_EQ(pressed(start, 8, 0).stepCount(), 1);
  for (int k = 1; k <= 32; ++k)
    EXPECT_EQ(pressed(start, 0, k).stepCount(), 8 + k) << k << " x -";
  // After 32 presses the count is 40, and it takes the 33rd to land on exactly 5.0F and 41 steps.
  EXPECT_EQ(pressed(start, 0, 33).value(), 5.0F);
  EXPECT_EQ(pressed(start, 0, 33).stepCount(), 41);

  const PaceValue fastest(1.0F);
  for (int k = 1; k <= 40; ++k)
    EXPECT_EQ(pressed(fastest, 0, k).stepCount(), k + 1) << k;
  const PaceValue slowest(5.0F);
  for (int k = 1; k <= 40; ++k)
    EXPECT_EQ(pressed(slowest, k, 0).stepCount(), 41 - k) << k;
}

// A pace stored as a whole number of tenths could not give both 5 and 6 here, so such a change
// would break these counts.
TEST(PaceValue, TheSameTenthReachedTwoWaysDiffers) {
  EXPECT_EQ(pressed(PaceValue(), 3, 0).stepCount(), 5);      // 1.5 from the start value
  EXPECT_EQ(pressed(PaceValue(1.0F), 0, 5).stepCount(), 6);  // 1.5 from exactly 1
}

TEST(PaceValue, LimitsHoldExactly) {
  EXPECT_EQ(pressed(PaceValue(1.0F), 1, 0).value(), 1.0F);
  EXPECT_EQ(pressed(PaceValue(5.0F), 0, 1).value(), 5.0F);
  EXPECT_EQ(pressed(PaceValue(), 100, 0).stepCount(), 1);
  EXPECT_EQ(pressed(PaceValue(), 0, 100).stepCount(), 41);
}

// A pace chosen by its step count on the command line: the keys go on from there one
// step at a time, and 8 steps is the start value itself.
TEST(PaceValue, WithStepsGivesThatCountAndTheKeysMoveOnByOne) {
  EXPECT_EQ(PaceValue::withSteps(8).value(), PaceValue::kStart);
  for (int steps = 1; steps <= 41; ++steps) {
    const PaceValue pace = PaceValue::withSteps(steps);
    EXPECT_EQ(pace.stepCount(), steps);
    EXPECT_EQ(pressed(pace, 1, 0).stepCount(), std::max(steps - 1, 1)) << steps << " then +";
    EXPECT_EQ(pressed(pace, 0, 1).stepCount(), std::min(steps + 1, 41)) << steps << " then -";
  }
  // Counts outside 1 to 41 are clamped to the nearer end.
  EXPECT_EQ(PaceValue::withSteps(0).stepCount(), 1);
  EXPECT_EQ(PaceValue::withSteps(99).stepCount(), 41);
}

}  // namespace
}  // namespace meriskad
