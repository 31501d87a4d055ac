#include "console/TerminalView.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/Console.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad {
namespace {

using testing::SimulatedPlatform;

// Each cell says where it is: row r is letter 'A' + r - 1, column c digit c % 10.
ScreenCells numbered() {
  ScreenCells screen;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      screen.at(row, column).glyph =
          static_cast<std::uint8_t>(column == 1 ? 'A' + row - 1 : '0' + column % 10);
  return screen;
}

TEST(TerminalView, AWholeTerminalShowsTheScreenItself) {
  const ScreenCells screen = numbered();
  for (const TerminalSize size : {TerminalSize{25, 80}, TerminalSize{50, 132}}) {
    TerminalView view(size);
    view.follow({24, 80});
    EXPECT_EQ(&view.compose(screen), &screen);
    EXPECT_EQ(view.onTerminal({24, 80}), (Position{24, 80}));
  }
}

// The window follows the focus down and up by as little as it can, row 25 stays on the
// last row from its first column, and sideways the rows above jump by half the width.
TEST(TerminalView, TheWindowFollowsTheFocusAndRow25StaysOnTheLastRow) {
  struct Step {
    Position focus;
    int top;
    int left;
  };
  TerminalView view({20, 60});  // rows 1-19 a window of 19 rows; row 20 is row 25
  const Step steps[] = {
      {{1, 1}, 1, 1},   {{19, 60}, 1, 1}, {{20, 1}, 2, 1}, {{24, 1}, 6, 1},
      {{25, 70}, 6, 1},  // row 25 moves nothing
      {{3, 61}, 3, 21}, {{25, 1}, 3, 21}, {{3, 20}, 3, 1}, {{12, 61}, 3, 21},
  };
  const ScreenCells screen = numbered();
  for (const Step& step : steps) {
    view.follow(step.focus);
    EXPECT_EQ(view.top(), step.top) << step.focus.row << "," << step.focus.column;
    EXPECT_EQ(view.left(), step.left) << step.focus.row << "," << step.focus.column;
    const ScreenCells& shown = view.compose(screen);
    EXPECT_EQ(shown.at(20, 1).glyph, 'Y');
    EXPECT_EQ(shown.at(20, 60).glyph, '0');
    EXPECT_EQ(shown.at(1, 1).glyph, view.left() == 1 ? 'A' + view.top() - 1 : '1');
    EXPECT_EQ(shown.at(1, 60).glyph, '0' + (view.left() + 59) % 10);
  }
  EXPECT_EQ(view.onTerminal({25, 55}), (Position{20, 55}));  // left is 21 above row 25
  EXPECT_EQ(view.onTerminal({25, 75}), (Position{20, 60}));
  EXPECT_EQ(view.onTerminal({12, 30}), (Position{10, 10}));
}

// The end menu's window over wide art is as wide as the terminal: a short terminal windows
// its rows as it does the screen's, and all of its columns stay in sight.
TEST(TerminalView, AFrameWiderThanTheScreenKeepsItsColumnsOnAShortTerminal) {
  ScreenCells wide(120);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= 120; ++column)
      wide.at(row, column).glyph =
          static_cast<std::uint8_t>(column == 1 ? 'A' + row - 1 : '0' + column % 10);
  TerminalView view({20, 120});
  EXPECT_EQ(view.frameColumns(160), 120);
  EXPECT_EQ(view.frameColumns(100), 100);
  EXPECT_EQ(TerminalView({20, 60}).frameColumns(160), 60);
  EXPECT_EQ(TerminalView({20, 60}).frameColumns(80), 60);
  EXPECT_EQ(TerminalView({50, 160}).frameColumns(80), kScreenColumns);
  view.follow({24, 1});
  const ScreenCells& shown = view.compose(wide);
  ASSERT_EQ(shown.columns(), 120);
  EXPECT_EQ(shown.at(20, 1).glyph, 'Y');  // row 25 on the last row
  EXPECT_EQ(shown.at(19, 1).glyph, 'X');  // the window ends at row 24
  EXPECT_EQ(shown.at(1, 1).glyph, 'F');
  EXPECT_EQ(shown.at(1, 120).glyph, '0');
  // Taller and as wide: the frame itself.
  TerminalView whole({30, 120});
  EXPECT_EQ(&whole.compose(wide), &wide);
}

TEST(TerminalView, BelowTenRowsOrTwentyColumnsOneLineSaysSo) {
  for (const TerminalSize size : {TerminalSize{9, 80}, TerminalSize{25, 19}}) {
    TerminalView view(size);
    EXPECT_TRUE(view.tooSmall());
    const std::string line = view.compose(numbered()).rowText(1);
    EXPECT_EQ(line.substr(0, 18), std::string(TerminalView::kTooSmallText.substr(0, 18)));
  }
  EXPECT_FALSE(TerminalView({10, 20}).tooSmall());
}

// The bytes for a small terminal, fed to a terminal of that size, show exactly the window
// the view composes: the scrolls of the rows above the last one included.
TEST(TerminalView, ASmallTerminalShowsTheWindowThroughEveryScroll) {
  for (const TerminalSize size :
       {TerminalSize{24, 80}, TerminalSize{20, 60}, TerminalSize{10, 20}}) {
    SimulatedPlatform platform;
    platform.setTerminalSize(size);
    Console console(platform);
    console.clearScreen();
    console.moveCursor(25, 2);
    console.setColour(1, 3);
    console.writeText("key help on row 25");
    console.openConsoleStream();
    test::VtermScreen terminal(size.rows, size.columns);
    std::size_t fed = 0;
    for (int line = 1; line <= 40; ++line) {
      console.streamWrite("\x1b[" + std::to_string(30 + line % 8) + "mline " +
                          std::to_string(line) +
                          std::string(static_cast<std::size_t>(line % 70), '.') + "\r\n");
      terminal.feed(std::string_view(platform.output()).substr(fed));
      fed = platform.output().size();
      TerminalView expected = console.view();
      const ScreenCells& shown = expected.compose(console.shownScreen());
      for (int row = 1; row <= size.rows; ++row) {
        std::string want;
        for (int column = 1; column <= size.columns; ++column)
          want += shown.at(row, column).glyph == 0
                      ? std::string(" ")
                      : std::string(1, static_cast<char>(shown.at(row, column).glyph));
        ASSERT_EQ(terminal.rowText(row).substr(0, want.size()), want)
            << size.rows << "x" << size.columns << " line " << line << " row " << row;
      }
      // The row the art draws on next is in sight.
      EXPECT_EQ(console.view().onTerminal(console.streamCursor()).row,
                console.streamCursor().row - console.view().top() + 1);
    }
    // Row 25 on the last row, whatever the window shows above it.
    console.moveCursor(25, 2);
    console.writeText("key help on row 25");
    terminal.feed(std::string_view(platform.output()).substr(fed));
    const std::string help =
        std::string("key help on row 25").substr(0, static_cast<std::size_t>(size.columns - 1));
    EXPECT_EQ(terminal.rowText(size.rows).substr(1, help.size()), help);
  }
}

// The window moves by scrolling the rows above the last one: text running down a small
// terminal costs about what it costs on a whole one, not a redraw a row.
TEST(TerminalView, TheWindowMovesByScrollingNotByRedrawing) {
  const auto bytesFor = [](TerminalSize size) {
    SimulatedPlatform platform;
    platform.setTerminalSize(size);
    Console console(platform);
    console.clearScreen();
    console.openConsoleStream();
    const std::size_t start = platform.output().size();
    for (int line = 1; line <= 60; ++line)
      console.streamWrite("\x1b[" + std::to_string(30 + line % 8) + "m" +
                          std::string(70, static_cast<char>('a' + line % 26)) + "\r\n");
    return platform.output().size() - start;
  };
  const std::size_t whole = bytesFor({25, 80});
  EXPECT_LT(bytesFor({24, 80}), whole + whole / 10);
  EXPECT_LT(bytesFor({20, 80}), whole + whole / 10);
  // Narrower than the rows: the window stays put sideways while the art runs across.
  EXPECT_LT(bytesFor({20, 60}), whole);
}

TEST(TerminalView, OnATooSmallTerminalTheRunWaitsForItToGrowOrForEscape) {
  SimulatedPlatform platform;
  platform.setTerminalSize({9, 40});
  platform.lookThenTypeWhenIdle([&] { platform.resizeNow({20, 60}); }, "");
  Console console(platform);
  console.clearScreen();  // waits until the terminal has grown
  EXPECT_NE(platform.output().find(TerminalView::kTooSmallText), std::string::npos);
  const std::size_t before = platform.output().size();
  console.writeText("on the screen");
  EXPECT_NE(platform.output().find("on the screen", before), std::string::npos);

  SimulatedPlatform small;
  small.setTerminalSize({25, 12});
  small.typeWhenIdle("\x1b");
  Console quitting(small);
  EXPECT_THROW(quitting.clearScreen(), ProgramEnded);
  EXPECT_TRUE(quitting.endedByStop());
  EXPECT_EQ(small.modesRestored(), 1);
}

}  // namespace
}  // namespace meriskad
