// Art wider than the screen replayed on a terminal wider than the screen: the terminal
// shows the rows as wide as it can while they are drawn, not only their first 80 columns,
// and keeps showing them when the run is stopped.

#include <gtest/gtest.h>

#include <string>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "console/Console.hpp"
#include "console/Cp437.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedPlatform;

// 30 rows of 160 columns, each column's glyph telling where it is: a digit every ten
// columns, letters for the row between them; a colour per row.
std::string wideArt() {
  std::string art;
  for (int row = 1; row <= 30; ++row) {
    art += "\x1b[3" + std::to_string(1 + row % 7) + "m";
    for (int column = 1; column <= 160; ++column)
      art.push_back(column % 10 == 1 ? static_cast<char>('0' + column / 10 % 10)
                                     : static_cast<char>('a' + row % 26));
  }
  return art;
}

DeviceModes wideModes() {
  DeviceModes modes;
  modes.columns = 160;
  return modes;
}

// What the terminal shows on `row` from column 1 to `columns`, as code page 437 text.
::testing::AssertionResult showsDeviceRow(const test::VtermScreen& terminal, const Console& console,
                                          int row, int columns) {
  const auto& cells = console.canvas().screenRow(row);
  for (int column = 1; column <= columns; ++column) {
    const std::uint8_t glyph = cells[static_cast<std::size_t>(column - 1)].glyph;
    const std::string want = glyph == 0 ? " " : std::string(cp437ToUtf8(glyph));
    if (terminal.cellText(row, column) != want)
      return ::testing::AssertionFailure()
             << "row " << row << " column " << column << " shows '"
             << terminal.cellText(row, column) << "', not '" << want << "'";
  }
  return ::testing::AssertionSuccess();
}

TEST(WideReplayTest, AWideTerminalShowsTheWholeWidthAsTheArtIsDrawn) {
  SimulatedPlatform platform;
  platform.setTerminalSize({25, 170});
  Console console(platform);
  console.clearScreen();
  const RecordTable table = splitIntoRecords(wideArt());
  PaceValue pace(PaceValue::kFastest);
  ASSERT_EQ(replayArt(console, table, pace, wideModes()), PassOutcome::completed);
  ASSERT_EQ(console.shownScreen().columns(), 160);
  test::VtermScreen terminal(25, 170);
  terminal.feed(platform.output());
  for (int row = 1; row <= 24; ++row)
    ASSERT_TRUE(showsDeviceRow(terminal, console, row, 160));
  // Row 25 is the screen's (the key help, when the art leaves it there) and, beside it,
  // the art's; nothing is drawn past the art.
  EXPECT_EQ(terminal.rowText(25).substr(0, 80), console.screen().rowText(25));
  EXPECT_EQ(terminal.rowText(1).substr(160), std::string(10, ' '));
}

TEST(WideReplayTest, AStoppedRunLeavesTheWholeWidthOnTheTerminal) {
  SimulatedPlatform platform;
  platform.setTerminalSize({25, 160});
  platform.signalAt(1s, SimulatedPlatform::Signal::interrupt);
  Console console(platform);
  console.clearScreen();
  const RecordTable table = splitIntoRecords(wideArt());
  PaceValue pace(PaceValue::kStart);
  EXPECT_THROW(static_cast<void>(replayArt(console, table, pace, wideModes())), ProgramEnded);
  test::VtermScreen terminal(25, 160);
  terminal.feed(platform.output());
  // Part of the art is drawn, its rows past column 80 included, and no repaint took them away.
  ASSERT_NE(terminal.rowText(2).substr(80, 10), std::string(10, ' '));
  for (int row = 1; row <= 24; ++row)
    EXPECT_TRUE(showsDeviceRow(terminal, console, row, 160));
}

// Art of 80 columns, or a terminal of 80, is drawn as it always was.
TEST(WideReplayTest, ANarrowTerminalShowsTheFirst80Columns) {
  SimulatedPlatform platform;
  Console console(platform);
  console.clearScreen();
  const RecordTable table = splitIntoRecords(wideArt());
  PaceValue pace(PaceValue::kFastest);
  ASSERT_EQ(replayArt(console, table, pace, wideModes()), PassOutcome::completed);
  EXPECT_EQ(console.shownScreen().columns(), kScreenColumns);
  EXPECT_TRUE(console.shownScreen() == console.screen());
}

}  // namespace
}  // namespace meriskad
