#include "tests/fastclock/ScaledClockPlatform.hpp"

#include <gtest/gtest.h>

#include <array>

#include "app/Viewer.hpp"
#include "console/Console.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad::testing {
namespace {

using namespace std::chrono_literals;
using Span = ScaledClockPlatform::Span;

TEST(ScaledClockPlatform, TheProgramsClockRunsFactorTimesAsFast) {
  SimulatedPlatform inner;
  ScaledClockPlatform scaled(inner, 20);
  const TimePoint start = scaled.now();
  inner.sleepUntil(inner.now() + 150ms);
  EXPECT_EQ(scaled.now() - start, 3s);
}

// The inner wait ends a twentieth as far off, rounded up: when it is over, so is the
// program's, or the caller would find its deadline not yet come and wait again.
TEST(ScaledClockPlatform, DeadlinesComeFactorTimesAsSoonAndAreNeverCutShort) {
  struct Case {
    const char* label;
    Nanoseconds programWait;
    Nanoseconds innerWait;
  };
  const Case cases[] = {{"whole", 1s, 50ms},
                        {"rounded up", 1s + 1ns, 50ms + 1ns},
                        {"one nanosecond", 1ns, 1ns},
                        {"already past", -1s, 0ns}};
  for (const bool waitForInput : {false, true}) {
    for (const Case& c : cases) {
      SimulatedPlatform inner;
      ScaledClockPlatform scaled(inner, 20);
      const TimePoint deadline = scaled.now() + c.programWait;
      if (waitForInput) {
        scaled.waitForInput(deadline);
      } else {
        scaled.sleepUntil(deadline);
      }
      EXPECT_EQ(inner.elapsed(), c.innerWait) << c.label;
      EXPECT_GE(scaled.now(), deadline) << c.label;
    }
  }
}

TEST(ScaledClockPlatform, AWaitWithoutLimitStaysWithoutLimit) {
  SimulatedPlatform inner;
  ScaledClockPlatform scaled(inner, 20);
  // The simulation refuses to wait forever when nothing will ever come.
  EXPECT_THROW(scaled.waitForInput(TimePoint::max()), SimulationStalled);
  inner.typeAt(30ms, "k");
  scaled.waitForInput(TimePoint::max());
  EXPECT_EQ(inner.elapsed(), 30ms);
}

TEST(ScaledClockPlatform, UntilTheFirstKeyThenTheRealPaceWithoutAJump) {
  for (const Span span : {Span::wholeRun, Span::untilFirstKey}) {
    SimulatedPlatform inner;
    ScaledClockPlatform scaled(inner, 20, span);
    const TimePoint start = scaled.now();
    std::array<char, 8> buffer{};
    inner.sleepUntil(inner.now() + 10ms);
    EXPECT_EQ(scaled.readInput(buffer), 0u);  // no key yet: still fast
    inner.typeAt(50ms, "k");
    inner.sleepUntil(inner.now() + 40ms);
    EXPECT_EQ(scaled.readInput(buffer), 1u);
    EXPECT_EQ(scaled.now() - start, 1s);
    inner.sleepUntil(inner.now() + 100ms);
    EXPECT_EQ(scaled.now() - start, span == Span::wholeRun ? 3s : 1100ms);
    const TimePoint deadline = scaled.now() + 40ms;
    scaled.sleepUntil(deadline);
    EXPECT_EQ(inner.elapsed(), span == Span::wholeRun ? 152ms : 190ms);
  }
}

// The whole program on the fast clock writes what it writes on the real one, byte for
// byte, in a twentieth of the time.
TEST(ScaledClockPlatform, TheViewerRunsAsOnTheRealClockOnlySooner) {
  TempDirectory dir;
  const std::string art =
      dir.write("art.ans", "\x1b[2J\x1b[1;33mHello\r\n" + std::string(200, '.'));
  auto run = [&](auto&& wrap) {
    SimulatedPlatform inner;
    inner.typeWhenIdle(" ");     // ends the title's key wait
    inner.typeWhenIdle("\x1b");  // quits from the end menu
    wrap(inner, [&](Platform& platform) { EXPECT_EQ(runViewer(art, platform), 0); });
    return std::pair(inner.output(), inner.elapsed());
  };
  const auto [plainOutput, plainTime] =
      run([](SimulatedPlatform& inner, auto&& view) { view(inner); });
  const auto [fastOutput, fastTime] = run([](SimulatedPlatform& inner, auto&& view) {
    ScaledClockPlatform scaled(inner, 20);
    view(scaled);
  });
  EXPECT_EQ(fastOutput, plainOutput);
  EXPECT_GT(plainTime, 10s);  // the title's pauses and notice, then the replay
  EXPECT_LT(fastTime, plainTime / 19);
}

}  // namespace
}  // namespace meriskad::testing
