// The platform of runs without a terminal: its clock moves only when the program waits,
// and a wait for a key that can never come ends the run instead of hanging it.

#include "export/HeadlessPlatform.hpp"

#include <gtest/gtest.h>

#include "console/Console.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;

TEST(HeadlessPlatform, TheClockMovesOnlyByWaiting) {
  HeadlessPlatform platform;
  const TimePoint start = platform.now();
  platform.writeOutput("anything");
  EXPECT_EQ(platform.now(), start);
  platform.sleepUntil(start + 4ms);
  EXPECT_EQ(platform.now(), start + 4ms);
  platform.sleepUntil(start + 1ms);  // a deadline passed: no time goes backwards
  EXPECT_EQ(platform.now(), start + 4ms);
  platform.waitForInput(start + 10s);
  EXPECT_EQ(platform.now(), start + 10s);
  char buffer[8];
  EXPECT_EQ(platform.readInput(buffer), 0u);
  EXPECT_FALSE(platform.takeEvents().terminate);
}

TEST(HeadlessPlatform, AWaitForAKeyEndsTheRun) {
  HeadlessPlatform platform;
  Console console(platform, ColourChoice::trueColour);
  EXPECT_THROW((void)console.waitForKey(), ProgramEnded);
}

}  // namespace
}  // namespace meriskad
