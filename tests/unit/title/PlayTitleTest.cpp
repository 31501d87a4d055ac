/*
 * Plays the whole title on a simulated platform, then asks that platform how long it took, when
 * each text was written and which sleeps were made. Keys and signals are scheduled before
 * playTitle is called, because it returns only once its final wait has ended. The animation and
 * the notice are measured in clock ticks with one tick of slack, the unanswered prompt in
 * milliseconds.
 */
#include <gtest/gtest.h>

#include "console/Console.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "title/Title.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedPlatform;

// One pause of 27 ticks, eight of 9 and eight of 5 make 139. Each pause is cut to whole ticks
// before the sum, so this is less than 7.9 seconds converted in one go.
constexpr std::int64_t kAnimationTicks = 27 + 9 * 8 + 5 * 8;
constexpr std::int64_t kNoticeTicks = 55;

std::int64_t ticksBetween(TimePoint from, TimePoint to) {
  const TickClock ticks(from);
  return ticks.tickAt(to);
}

TEST(PlayTitle, WithNoKeyTheWaitEndsAfter4000PollsOfAMillisecond) {
  SimulatedPlatform platform;
  Console console(platform);
  playTitle(console);
  const auto waited = platform.now() - platform.start();
  // The pauses, the notice, then about four seconds of polls.
  const auto ticks = ticksBetween(platform.start(), platform.now() - 4000ms);
  EXPECT_GE(ticks, kAnimationTicks + kNoticeTicks - 1);
  EXPECT_LE(ticks, kAnimationTicks + kNoticeTicks + 1);
  // 139 + 55 ticks last about 10.7 seconds; the prompt's four bring the total near 14.7.
  EXPECT_GT(waited, 14s);
  EXPECT_EQ(console.screen().rowText(25).substr(27, 29), "Strike Any Key To Continue...");
  EXPECT_EQ(console.screen().at(25, 28).foreground, 14);
  EXPECT_EQ(console.screen().at(25, 16).glyph, ' ');  // the notice is gone
  EXPECT_FALSE(console.streamOpen());
  EXPECT_EQ(console.textScreen().foreground(), 14);
  EXPECT_EQ(console.textScreen().background(), 0);
}

// One wait of four seconds, not four thousand wake-ups: the prompt costs no processor time.
TEST(PlayTitle, ThePromptWaitsOnceForAKeyOrItsTime) {
  SimulatedPlatform platform;
  Console console(platform);
  playTitle(console);
  const auto prompt = platform.whenWritten("Strike Any Key To Continue...");
  ASSERT_TRUE(prompt);
  std::vector<std::pair<Nanoseconds, Nanoseconds>> waits;
  // Both times count from the platform's start, so this drops the sleeps of the animation and the
  // notice.
  for (const auto& wait : platform.sleeps())
    if (wait.first >= *prompt) waits.push_back(wait);
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits.front().second - waits.front().first, 4000ms);
}

// A resize during the prompt repaints; the wait still ends when its time is up.
TEST(PlayTitle, ASignalDuringThePromptDoesNotStartItsTimeOver) {
  SimulatedPlatform platform;
  Console console(platform);
  // The prompt stands from about 10.7 to 14.7 seconds, so the signal lands inside it; the
  // assertion on 12s below guards that.
  platform.signalAt(12s, SimulatedPlatform::Signal::resize);
  playTitle(console);
  const auto prompt = platform.whenWritten("Strike Any Key To Continue...");
  ASSERT_TRUE(prompt);
  ASSERT_LT(*prompt, 12s);
  EXPECT_EQ(platform.elapsed() - *prompt, 4000ms);
}

// The early key must not shorten the pauses: the length stays at 194 ticks and only the four
// seconds drop out.
TEST(PlayTitle, AKeyTypedDuringTheAnimationEndsTheWaitAtItsFirstPollAndIsConsumed) {
  SimulatedPlatform platform;
  platform.typeAt(2s, "L");
  Console console(platform);
  playTitle(console);
  const auto ticks = ticksBetween(platform.start(), platform.now());
  EXPECT_GE(ticks, kAnimationTicks + kNoticeTicks - 1);
  EXPECT_LE(ticks, kAnimationTicks + kNoticeTicks + 1);
  EXPECT_EQ(console.pollKey(), "");
}

TEST(PlayTitle, TheNoticeStandsFiftyFiveTicksBeforeThePrompt) {
  SimulatedPlatform platform;
  Console console(platform);
  playTitle(console);
  const auto notice = platform.whenWritten("If you did not see the piece of art...you're fucked!");
  const auto prompt = platform.whenWritten("Strike Any Key To Continue...");
  ASSERT_TRUE(notice && prompt);
  const auto ticks = ticksBetween(platform.start() + *notice, platform.start() + *prompt);
  EXPECT_GE(ticks, kNoticeTicks - 1);
  EXPECT_LE(ticks, kNoticeTicks + 1);
  // 55 ticks at about 18.2 a second are 3.02 seconds, and 0.06 leaves room for one tick.
  EXPECT_NEAR(std::chrono::duration<double>(*prompt - *notice).count(), 3.02, 0.06);
}

TEST(PlayTitle, AnExtendedKeyEndsTheWaitToo) {
  SimulatedPlatform platform;
  platform.typeAt(12s, "\x1b[15~");  // F5
  Console console(platform);
  playTitle(console);
  EXPECT_LT(platform.now() - platform.start(), 12s + 10ms);
}

}  // namespace
}  // namespace meriskad
