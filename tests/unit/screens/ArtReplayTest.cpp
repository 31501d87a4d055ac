#include "screens/ArtReplay.hpp"

#include <gtest/gtest.h>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "console/Console.hpp"
#include "screens/EndMenu.hpp"
#include "screens/PaceValue.hpp"
#include "screens/StatusBar.hpp"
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
    EXPECT_EQ(replayModesFor(details, c.choice).iceColours(), c.expected)
        << c.sauce.has_value() << " " << static_cast<int>(c.choice);
  }
  ArtDetails lineFeeds;
  lineFeeds.lineEnds = LineEnds::lineFeedOnly;
  EXPECT_TRUE(replayModesFor(lineFeeds, IceColours::off).lineFeedIsNewLine);
  EXPECT_FALSE(replayModesFor(ArtDetails{}, IceColours::on).lineFeedIsNewLine);
}

TEST(ReplayModes, ARecordWiderThan80ColumnsWidensTheConsoleAndNothingElseDoes) {
  const auto columnsFor = [](std::optional<int> width) {
    ArtDetails details;
    if (width) {
      SauceRecord sauce;
      sauce.dataType = 1;  // character art
      sauce.fileType = 1;  // ANSi
      sauce.typeInfo[0] = static_cast<std::uint16_t>(*width);
      details.sauce = sauce;
    }
    return replayModesFor(details, IceColours::asRecorded).columns;
  };
  EXPECT_EQ(columnsFor(std::nullopt), 80);
  EXPECT_EQ(columnsFor(0), 80);  // not given
  EXPECT_EQ(columnsFor(75), 80);
  EXPECT_EQ(columnsFor(80), 80);
  EXPECT_EQ(columnsFor(81), 81);
  EXPECT_EQ(columnsFor(160), 160);
  EXPECT_EQ(columnsFor(255), 255);
  EXPECT_EQ(columnsFor(256), 80);
  EXPECT_EQ(columnsFor(1000), 80);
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
  platform.typeAt(1ms, "xq\t\x1b[A");  // letters, Tab and an arrow key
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
  platform.typeAt(5ms, "\x1b");  // a lone Escape: taken once its delay is over, at 105 ms
  EXPECT_EQ(replay(std::string(60, 'A')), PassOutcome::quit);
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

// Art whose status bar comes back after an erase in mid-record and is then lifted by
// scrolling and partly overwritten: only a replay that redraws where the paced one does
// leaves the same picture.
std::string artWithRedraws() {
  std::string art = "\x1b[44mab\x1b[2Jc2J2Jd\r\n";
  for (int n = 1; n <= 40; ++n)
    art += "\x1b[3" + std::to_string(n % 8) + "mrow " + std::to_string(n) + (n % 7 ? "\r\n" : "2J");
  return art + "\x1b[0m2Jend";
}

struct Replayed {
  PassOutcome outcome;
  ScreenCells screen;
  std::vector<Canvas::Row> canvas;
  Nanoseconds took;
  std::size_t writes;
};

Replayed replayWithKeys(std::string_view art,
                        std::vector<std::pair<Nanoseconds, std::string>> keys) {
  SimulatedPlatform platform;
  for (auto& [at, bytes] : keys)
    platform.typeAt(at, bytes);
  Console console(platform);
  PaceValue pace;
  const RecordTable table = splitIntoRecords(art);
  Replayed result{replayArt(console, table, pace),
                  console.screen(),
                  {},
                  platform.elapsed(),
                  platform.writeCount()};
  for (int row = 1; row <= console.canvas().rows(); ++row)
    result.canvas.push_back(console.canvas().row(row));
  return result;
}

TEST_F(ReplayTest, EnterDrawsTheRestAtOnceAsAReplayToItsEndWould) {
  const std::string art = artWithRedraws();
  const Replayed paced = replayWithKeys(art, {});
  for (const Nanoseconds at : std::vector<Nanoseconds>{0ms, 3ms, 50ms, 400ms, 1s}) {
    const Replayed finished = replayWithKeys(art, {{at, "\r"}});
    EXPECT_EQ(finished.outcome, PassOutcome::completed) << at.count();
    EXPECT_TRUE(finished.screen == paced.screen) << at.count();
    EXPECT_TRUE(finished.canvas == paced.canvas) << at.count();
    // No pacing after the Enter, and the rest reaches the terminal in one write.
    EXPECT_LE(finished.took, at + 4ms) << at.count();
    EXPECT_LE(finished.writes, static_cast<std::size_t>(at / 4ms) + 6) << at.count();
  }
  EXPECT_EQ(replayWithKeys(art, {{paced.took, "\r"}}).outcome, PassOutcome::completed);
}

// Art that never erases the screen never brings the status bar back: `?` and F1 draw it,
// and the art goes on where its own cursor and colours were, over the bar where it goes.
TEST_F(ReplayTest, QuestionMarkAndF1DrawTheStatusBarAndTheArtGoesOn) {
  std::string art = "\x1b[1;33;44mheader";
  for (int n = 0; n < 8; ++n)
    art += "\x1b[5;1H" + std::string(60, static_cast<char>('a' + n));
  art += "\x1b[25;70HXY";
  const Replayed plain = replayWithKeys(art, {});
  EXPECT_EQ(plain.screen.rowText(25), std::string(69, ' ') + "XY" + std::string(9, ' '));
  for (const std::string key : {"?", "\x1bOP", "\x1b[11~"}) {
    const Replayed helped = replayWithKeys(art, {{100ms, key}});
    EXPECT_EQ(helped.outcome, PassOutcome::completed);
    for (int r = 1; r < kScreenRows; ++r)
      EXPECT_EQ(helped.screen.rowText(r), plain.screen.rowText(r)) << r;
    std::string bar = " " + std::string(kStatusBarText) + "  ";
    bar.replace(69, 2, "XY");
    EXPECT_EQ(helped.screen.rowText(25), bar);
    EXPECT_TRUE(helped.screen.at(25, 70) == plain.screen.at(25, 70));  // in the art's colours
    EXPECT_EQ(helped.screen.at(25, 2).background, 3);
  }
}

TEST_F(ReplayTest, SpacePausesWithANoticeOverRow25AndOnlyItsKeysAct) {
  platform.typeAt(5ms, " ");           // read after the third character
  platform.typeAt(1s, "+-Aal\x1b[A");  // ignored while paused
  platform.typeAt(2s, " ");            // goes on
  EXPECT_EQ(replay("ABCDEF\x1b[25;1HGHIJ"), PassOutcome::completed);
  EXPECT_EQ(row(2).substr(0, 6), "ABCDEF");
  EXPECT_EQ(row(25).substr(0, 4), "GHIJ");
  EXPECT_EQ(pace.value(), PaceValue::kStart);
  EXPECT_GE(platform.elapsed(), 2s);
  EXPECT_TRUE(console.shownScreen() == console.screen());
  // The pause blocked on the keyboard: one long wait, not a spin.
  std::size_t longWaits = 0;
  for (const auto& [from, to] : platform.sleeps())
    longWaits += to - from > 100ms ? 1U : 0U;
  EXPECT_LE(longWaits, 3U);
  EXPECT_LE(platform.sleeps().size(), 40U);
}

TEST_F(ReplayTest, CtrlCWhilePausedEndsTheRunAtOnce) {
  platform.typeAt(5ms, " ");
  platform.signalAt(1s, SimulatedPlatform::Signal::interrupt);
  platform.typeAt(3s, "x");
  EXPECT_THROW((void)replay("ABCDEF"), ProgramEnded);
  EXPECT_EQ(platform.elapsed(), 1s);
  EXPECT_EQ(platform.modesRestored(), 1);
  EXPECT_EQ(row(2).substr(0, 4), "ABC ");  // the Space was read after the third character
}

TEST_F(ReplayTest, WhilePausedTheNoticeCoversRow25AndTheArtUnderItStays) {
  platform.typeAt(25ms, " ");
  platform.typeAt(1s, "\x1b");
  EXPECT_EQ(replay("\x1b[25;1HUNDER THE NOTICE"), PassOutcome::quit);
  const auto noticeAt = platform.whenWritten("Paused");
  ASSERT_TRUE(noticeAt.has_value());
  EXPECT_GE(*noticeAt, 25ms);
  // Escape from the pause quits as from the replay: the screen is blank.
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_FALSE(console.streamOpen());

  SimulatedPlatform p;
  p.typeAt(25ms, " ");
  p.typeAt(1s, "\r");
  Console c(p);
  PaceValue start;
  const RecordTable art = splitIntoRecords("\x1b[25;1HUNDER THE NOTICE");
  EXPECT_EQ(replayArt(c, art, start), PassOutcome::completed);
  EXPECT_EQ(c.screen().rowText(25).substr(0, 16), "UNDER THE NOTICE");
  EXPECT_TRUE(c.shownScreen() == c.screen());
  EXPECT_LT(p.elapsed(), 1s + 10ms);  // Enter finished the rest at once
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
