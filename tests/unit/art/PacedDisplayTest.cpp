#include "art/PacedDisplay.hpp"

#include <gtest/gtest.h>

#include "art/ArtLoader.hpp"
#include "art/PaceValue.hpp"
#include "art/RecordTable.hpp"
#include "art/StatusBar.hpp"
#include "console/Console.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedPlatform;

TEST(StatusBarRedrawRule, LooksAtTheTwoCharactersBeforeTheOneJustWritten) {
  struct Case {
    std::string_view record;
    std::vector<std::size_t> redrawsAfter;
  };
  const Case cases[] = {
      {"\x1b[2JX", {5}}, {"\x1b[2J", {}},  // the J is the record's last character
      {"2J2J2", {3, 5}},                   // the five-character record redraws twice
      {"2JX", {3}},                        // plain text triggers too
      {"2jX", {}},                         // lowercase j never does
      {"2J", {}},        {"J", {}},       {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> got;
    for (std::size_t p = 1; p <= c.record.size(); ++p)
      if (statusBarRedrawDue(c.record, p)) got.push_back(p);
    EXPECT_EQ(got, c.redrawsAfter) << c.record;
  }
}

TEST(ReplayModes, IceColoursComeFromTheRecordUnlessTheCommandLineSays) {
  SauceRecord ice;
  ice.dataType = 1;
  ice.fileType = 1;
  ice.flags = 0x01;
  SauceRecord plain = ice;
  plain.flags = 0;
  struct Case {
    std::optional<SauceRecord> sauce;
    IceColours choice;
    bool expected;
  };
  const Case cases[] = {
      {ice, IceColours::asRecorded, true},           {plain, IceColours::asRecorded, false},
      {std::nullopt, IceColours::asRecorded, false}, {plain, IceColours::on, true},
      {std::nullopt, IceColours::on, true},          {ice, IceColours::off, false},
  };
  for (const Case& c : cases) {
    ArtDetails details;
    details.sauce = c.sauce;
    EXPECT_EQ(replayModesFor(details, c.choice).iceColours, c.expected)
        << c.sauce.has_value() << " " << static_cast<int>(c.choice);
  }
  ArtDetails lineFeeds;
  lineFeeds.lineEnds = LineEnds::lineFeedOnly;
  EXPECT_TRUE(replayModesFor(lineFeeds, IceColours::off).lineFeedIsNewLine);
  EXPECT_FALSE(replayModesFor(ArtDetails{}, IceColours::on).lineFeedIsNewLine);
}

class ReplayTest : public ::testing::Test {
 protected:
  SimulatedPlatform platform;
  Console console{platform};
  PaceValue pace;

  PassOutcome replay(std::string_view art) {
    table = splitIntoRecords(art);
    return replayArt(console, table, pace);
  }
  std::string row(int r) const { return console.screen().rowText(r); }
  // Pacing sleeps in multiples of one step.
  std::vector<long> waits() const {
    std::vector<long> steps;
    for (const auto& [from, to] : platform.sleeps())
      steps.push_back((to - from) / kPacingStep);
    return steps;
  }
  RecordTable table;
};

TEST_F(ReplayTest, WritesEveryCharacterWithEightStepsAtTheStartPace) {
  EXPECT_EQ(replay("Hello"), PassOutcome::completed);
  EXPECT_EQ(row(2).substr(0, 5), "Hello");  // the reset's CR LF starts plain art on row 2
  EXPECT_EQ(waits(), (std::vector<long>{8, 8, 8, 8, 8}));
  EXPECT_TRUE(console.streamOpen());
}

TEST_F(ReplayTest, RecordsAreJoinedWithNothingBetweenThem) {
  EXPECT_EQ(replay("ab\r\ncd"), PassOutcome::completed);
  // The art's own CR LF is interpreted by the console: "cd" starts the next row.
  EXPECT_EQ(row(2).substr(0, 2), "ab");
  EXPECT_EQ(row(3).substr(0, 2), "cd");
  EXPECT_EQ(waits().size(), 6U);
}

TEST_F(ReplayTest, KeysTypedDuringAWaitAreTakenOnePerCharacterInOrder) {
  platform.typeAt(1ms, "+++++");
  EXPECT_EQ(replay("ABCDEFGH"), PassOutcome::completed);
  EXPECT_EQ(waits(), (std::vector<long>{8, 7, 6, 5, 4, 3, 3, 3}));
}

TEST_F(ReplayTest, SlowerAndFasterStopAtTheLimits) {
  pace = PaceValue(5.0F);
  platform.typeAt(1ms, "-");
  EXPECT_EQ(replay("ABC"), PassOutcome::completed);
  EXPECT_EQ(waits(), (std::vector<long>{41, 41, 41}));
  EXPECT_EQ(pace.value(), 5.0F);
}

TEST_F(ReplayTest, OtherKeysChangeNothing) {
  platform.typeAt(1ms, "xq\r\x1b[A");  // letters, Enter and an arrow key
  EXPECT_EQ(replay("ABCDEF"), PassOutcome::completed);
  EXPECT_EQ(waits(), (std::vector<long>(6, 8)));
}

TEST_F(ReplayTest, LoadKeyLeavesThePartialPictureAndTheStreamOpen) {
  platform.typeAt(5ms, "L");  // arrives during the second character's wait
  EXPECT_EQ(replay("ABCDEF"), PassOutcome::loadFile);
  EXPECT_EQ(row(2).substr(0, 6), "ABC   ");
  EXPECT_TRUE(console.streamOpen());
}

TEST_F(ReplayTest, EscapeLeavesABlankScreenAndClosesTheStream) {
  platform.typeAt(5ms, "\x1b");
  EXPECT_EQ(replay("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), PassOutcome::quit);
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(row(r), std::string(80, ' '));
  EXPECT_FALSE(console.streamOpen());
  EXPECT_EQ(console.textScreen().foreground(), 7);
  EXPECT_EQ(console.textScreen().cursor(), (Position{1, 1}));
}

TEST_F(ReplayTest, RestartOnTheLastCharacterStartsANewPassWithoutTheEndMenu) {
  // Characters are written at 0, 4, 8, 12 and 16 ms; "A" arrives before the last poll.
  platform.typeAt(15ms, "A");
  platform.typeAt(27ms, "l");
  EXPECT_EQ(replay("VWXYZ"), PassOutcome::loadFile);
  EXPECT_EQ(row(2).substr(0, 5), "VWXY ");  // the second pass, stopped part-way
}

TEST_F(ReplayTest, TheStatusBarComesBackOneCharacterAfterAnEraseDisplay) {
  EXPECT_EQ(replay("\x1b[2J"), PassOutcome::completed);
  EXPECT_EQ(row(25), std::string(80, ' '));
  console.closeAllStreams();
  EXPECT_EQ(replay("\x1b[2JX"), PassOutcome::completed);
  EXPECT_EQ(row(25).substr(1, 77), kStatusBarText);
  EXPECT_EQ(console.screen().at(25, 2).foreground, 1);
  EXPECT_EQ(console.screen().at(25, 2).background, 3);
  // The art went on where its cursor was, not where the status bar left the text cursor.
  EXPECT_EQ(row(1).substr(0, 1), "X");
}

TEST_F(ReplayTest, AnEraseDisplayAtALineEndRedrawsAfterItsCarriageReturn) {
  EXPECT_EQ(replay("abc\x1b[2J\r\ndef"), PassOutcome::completed);
  EXPECT_EQ(row(25).substr(1, 77), kStatusBarText);
}

TEST_F(ReplayTest, AStallResumesAtTheNominalPaceWithoutABurst) {
  // A stalled terminal: the first character's write returns 200 ms late. Simulate by a
  // sleep before replaying: the clock restarts at the pass start, so only later stalls matter.
  PacingClock clock;
  clock.restart(console.now());
  clock.wait(console, 8);
  EXPECT_EQ(platform.elapsed(), 4ms);
  console.sleepUntil(console.now() + 200ms);  // the stall
  const auto before = platform.elapsed();
  clock.wait(console, 8);
  EXPECT_EQ(platform.elapsed() - before, 4ms);  // not zero: no rush to catch up
  // Small delays are absorbed: 1 ms spent drawing shortens the next wait to 3 ms.
  console.sleepUntil(console.now() + 1ms);
  const auto drawn = platform.elapsed();
  clock.wait(console, 8);
  EXPECT_EQ(platform.elapsed() - drawn, 3ms);
}

}  // namespace
}  // namespace meriskad
