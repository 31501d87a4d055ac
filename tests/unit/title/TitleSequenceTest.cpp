#include "title/TitleSequence.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "console/ClockTicks.hpp"

namespace meriskad {
namespace {

TEST(TitleSequence, NoChunkContainsCrOrLf) {
  // streamWriteLine adds the CR LF; one inside a chunk would move the drawing.
  for (std::size_t i = 0; i < kTitleSequence.size(); ++i) {
    EXPECT_EQ(kTitleSequence[i].chunk.find_first_of("\r\n"), std::string_view::npos)
        << "step " << i + 1;
  }
}

TEST(TitleSequence, PausesGiveTheAnimationItsRhythm) {
  std::map<double, int> stepsByPause;
  double seconds = 0;
  std::int64_t ticks = 0;
  for (const TitleStep& step : kTitleSequence) {
    ++stepsByPause[step.pause.count()];
    seconds += step.pause.count();
    ticks += wholeTicksIn(step.pause).count();
  }
  EXPECT_EQ(stepsByPause, (std::map<double, int>{{0.0, 19}, {0.3, 8}, {0.5, 8}, {1.5, 1}}));
  EXPECT_NEAR(seconds, 7.9, 1e-9);
  EXPECT_EQ(ticks, 27 + 9 * 8 + 5 * 8);
}

TEST(TitleSequence, EveryRestoreFollowsASave) {
  // The CR LF after each chunk moves the cursor; a chunk that goes on where the
  // previous one stopped relies on the position that one saved.
  constexpr std::string_view kSave = "\x1b[s";
  constexpr std::string_view kRestore = "\x1b[u";
  for (std::size_t i = 1; i < kTitleSequence.size(); ++i) {
    if (kTitleSequence[i].chunk.starts_with(kRestore)) {
      EXPECT_TRUE(kTitleSequence[i - 1].chunk.ends_with(kSave)) << "step " << i + 1;
    }
  }
  EXPECT_TRUE(kTitleSequence.front().chunk.starts_with("\x1b[2J"));
  EXPECT_TRUE(kTitleSequence.back().chunk.ends_with("\x1b[0m"));
}

}  // namespace
}  // namespace meriskad
