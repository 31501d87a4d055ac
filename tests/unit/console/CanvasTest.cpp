// The canvas: every row the console device scrolls off the top kept in order, within
// its bound, and nothing of the TextScreen's in it.

#include "console/Canvas.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "console/Console.hpp"
#include "console/ConsoleDevice.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad {
namespace {

std::string textOf(std::span<const Cell> row) {
  std::string text;
  for (const Cell& cell : row)
    text.push_back(static_cast<char>(cell.glyph));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string numberedLines(int first, int last) {
  std::string art;
  for (int n = first; n <= last; ++n)
    art += "line " + std::to_string(n) + (n < last ? "\r\n" : "");
  return art;
}

class CanvasTest : public ::testing::Test {
 protected:
  ScreenCells cells;
  Canvas canvas;
  ConsoleDevice device{cells, &canvas};
};

TEST_F(CanvasTest, RowsScrolledOffTheTopAreKeptInOrderAboveTheScreen) {
  device.write(numberedLines(1, 40));
  ASSERT_EQ(canvas.rows(), 40);
  EXPECT_EQ(canvas.scrolledOff(), 15);
  for (int n = 1; n <= 40; ++n)
    EXPECT_EQ(textOf(canvas.row(n)), "line " + std::to_string(n));
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_TRUE(
        std::equal(cells.row(row).begin(), cells.row(row).end(), canvas.screenRow(row).begin()))
        << row;
}

TEST_F(CanvasTest, AWrapAtColumn80ScrollsARowOffToo) {
  device.write("\x1b[25;1H" + std::string(80, 'x') + "y");
  EXPECT_EQ(canvas.rows(), 26);
  EXPECT_EQ(textOf(canvas.row(25)), std::string(80, 'x'));
  EXPECT_EQ(textOf(canvas.row(26)), "y");
}

TEST_F(CanvasTest, AnEraseDisplayStartsAFreshPictureAndOtherErasesActOnTheScreenRows) {
  device.write(numberedLines(1, 40));
  device.write("\x1b[1;1H\x1b[K\x1b[25;3H\x1b[1J");
  EXPECT_EQ(canvas.rows(), 40);  // erases short of a full one keep what scrolled off
  EXPECT_EQ(textOf(canvas.row(15)), "line 15");
  EXPECT_EQ(textOf(canvas.screenRow(1)), "");
  EXPECT_EQ(textOf(canvas.screenRow(25)), "   e 40");
  EXPECT_EQ(textOf(canvas.screenRow(24)), "");
  device.write("\x1b[44m\x1b[2J");
  EXPECT_EQ(canvas.rows(), kScreenRows);
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(canvas.row(row)[40], (Cell{' ', 7, 1, false})) << row;
}

TEST_F(CanvasTest, DroppingWhatScrolledOffKeepsTheScreenAndDrawingGoesOn) {
  device.write(numberedLines(1, 300));
  canvas.dropScrolledOff();
  ASSERT_EQ(canvas.rows(), kScreenRows);
  EXPECT_EQ(textOf(canvas.row(1)), "line 276");
  device.write("\r\nnext");
  EXPECT_EQ(canvas.rows(), kScreenRows + 1);
  EXPECT_EQ(textOf(canvas.screenRow(kScreenRows)), "next");
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_TRUE(
        std::equal(cells.row(row).begin(), cells.row(row).end(), canvas.screenRow(row).begin()))
        << row;
}

// The lowest row written follows the rows as they scroll, as they are dropped from
// outside the device and as they leave at the bound; rows that only scrolled in below do
// not count, and a copy keeps it.
TEST_F(CanvasTest, TheLowestRowWrittenFollowsTheRowsWhoeverMovesThem) {
  device.write(numberedLines(1, 40) + "\r\n\r\n\r\n");
  ASSERT_EQ(canvas.rows(), 43);
  EXPECT_EQ(canvas.lastWrittenRow(), 40);
  canvas.dropScrolledOff();
  EXPECT_EQ(canvas.lastWrittenRow(), 22);
  device.write("\x1b[24;1Hx");  // drawn on after the drop: the row the glyph went to
  EXPECT_EQ(canvas.lastWrittenRow(), 24);
  EXPECT_EQ(textOf(canvas.screenRow(24)), "x");
  device.write("\x1b[25;1H\r\n");
  EXPECT_EQ(canvas.lastWrittenRow(), 24);
  EXPECT_EQ(Canvas(canvas).lastWrittenRow(), 24);
  // At the bound every row that scrolls in pushes the oldest out: the written row moves up.
  device.write(numberedLines(1, Canvas::kMaxRows + 30) + "\r\n\r\n\r\n\r\n\r\n");
  ASSERT_EQ(canvas.rows(), Canvas::kMaxRows);
  EXPECT_EQ(canvas.lastWrittenRow(), Canvas::kMaxRows - 5);
}

TEST_F(CanvasTest, PastItsBoundTheOldestRowsGoFirst) {
  constexpr int kLines = Canvas::kMaxRows + 123;
  device.write(numberedLines(1, kLines));
  ASSERT_EQ(canvas.rows(), Canvas::kMaxRows);
  EXPECT_EQ(textOf(canvas.row(1)), "line 124");
  EXPECT_EQ(textOf(canvas.row(Canvas::kMaxRows)), "line " + std::to_string(kLines));
  EXPECT_EQ(textOf(canvas.screenRow(kScreenRows)), "line " + std::to_string(kLines));
}

// Art drawn wider than the screen: the console wraps at the art's width, the canvas keeps
// every column, and the screen shows the first 80.
TEST_F(CanvasTest, WideArtWrapsAtItsWidthAndTheScreenShowsItsFirst80Columns) {
  DeviceModes wide;
  wide.columns = 120;
  device.setModes(wide);
  ASSERT_EQ(canvas.columns(), 120);
  device.write(std::string(119, 'x') + "yz");
  EXPECT_EQ(textOf(canvas.row(1)), std::string(119, 'x') + "y");
  EXPECT_EQ(textOf(canvas.row(2)), "z");
  EXPECT_EQ(cells.rowText(1), std::string(80, 'x'));
  EXPECT_EQ(cells.rowText(2).substr(0, 2), "z ");
  // Moves and erases reach the columns past 80; the screen's last column stays the 80th.
  device.write("[1;200H![1;100H[K[2;90H#");
  EXPECT_EQ(textOf(canvas.row(1)), std::string(99, 'x'));
  EXPECT_EQ(textOf(canvas.row(2)), "z" + std::string(88, ' ') + "#");
  EXPECT_EQ(cells.rowText(1), std::string(80, 'x'));
  EXPECT_EQ(device.cursor(), (Position{2, 91}));
  // Its bound is in cells: fewer rows of a wider picture.
  EXPECT_EQ(canvas.maxRows(), Canvas::kMaxRows * 80 / 120);
  device.write(numberedLines(1, canvas.maxRows() + 50));
  EXPECT_EQ(canvas.rows(), canvas.maxRows());
  // Back to 80 columns: a fresh picture, as at the start of a replay.
  device.setModes(DeviceModes{});
  EXPECT_EQ(canvas.columns(), 80);
  EXPECT_EQ(canvas.rows(), kScreenRows);
}

// The key help on row 25 belongs to the screen, not to the art: scrolling lifts it on the
// screen as a DOS console does, but the picture never holds it.
TEST(ConsoleCanvasTest, TheTextScreensLinesStayOutOfThePicture) {
  testing::SimulatedPlatform platform;
  Console console(platform);
  console.clearScreen();
  console.openConsoleStream();
  console.moveCursor(25, 2);
  console.writeText("KEY HELP");
  console.streamWrite("\x1b[24;1H" + numberedLines(1, 4));
  EXPECT_EQ(console.screen().rowText(23).substr(0, 9), "line 2ELP");  // lifted two rows
  const Canvas& canvas = console.canvas();
  ASSERT_EQ(canvas.rows(), 27);
  for (int row = 1; row <= canvas.rows(); ++row)
    EXPECT_EQ(textOf(canvas.row(row)).find("HELP"), std::string::npos) << row;
  EXPECT_EQ(textOf(canvas.row(25)), "line 2");
}

}  // namespace
}  // namespace meriskad
