// What the terminal is shown over the console's screen: the canvas window, the overlay
// line and the box laid on in that order, wide frames, and the screen itself untouched.

#include "console/FrameComposer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace meriskad {
namespace {

Cell glyph(char c) {
  return Cell{static_cast<std::uint8_t>(c), 7, 0, false};
}

// A canvas `columns` wide whose rows, `above` of them over the screen's 25, each hold their
// row's letter from 'a' on, and whose column 81 on holds '>'.
Canvas letteredCanvas(int columns, int above) {
  Canvas canvas;
  canvas.reset(columns, Cell{});
  for (int row = 1; row <= above + kScreenRows; ++row) {
    if (row > kScreenRows) canvas.scrollUp(Cell{});
    const std::span<Cell> drawn = canvas.screenRow(std::min(row, kScreenRows));
    for (int column = 1; column <= columns; ++column)
      drawn[static_cast<std::size_t>(column - 1)] =
          glyph(column > kScreenColumns ? '>' : static_cast<char>('a' + (row - 1) % 26));
  }
  return canvas;
}

ScreenCells screenOf(char c) {
  ScreenCells screen;
  screen.fill(glyph(c));
  return screen;
}

TEST(FrameComposer, NothingComposedShowsTheScreenItself) {
  FrameComposer composer;
  const ScreenCells screen = screenOf('s');
  const Canvas canvas = letteredCanvas(80, 0);
  EXPECT_FALSE(composer.composes(false));
  EXPECT_EQ(&composer.compose(screen, canvas, 80, false), &screen);
}

TEST(FrameComposer, TheBoxLiesOverTheOverlayOverTheCanvasRowsAndOutlivesThem) {
  FrameComposer composer;
  const ScreenCells screen = screenOf('s');
  const Canvas canvas = letteredCanvas(80, 10);
  composer.showCanvasRows(3, 1);
  composer.showOverlayLine(2, 1, {glyph('o'), glyph('o'), glyph('o')});
  composer.showBox(CellBox{{2, 2}, 1, {glyph('B')}});
  const ScreenCells& frame = composer.compose(screen, canvas, 80, false);
  EXPECT_EQ(frame.at(1, 5).glyph, 'c');   // canvas row 3 on row 1
  EXPECT_EQ(frame.at(24, 5).glyph, 'z');  // canvas row 26
  EXPECT_EQ(frame.at(25, 5).glyph, 's');  // row 25 stays the screen's
  EXPECT_EQ(frame.at(2, 1).glyph, 'o');
  EXPECT_EQ(frame.at(2, 2).glyph, 'B');
  EXPECT_EQ(frame.at(2, 3).glyph, 'o');

  composer.showScreen();
  const ScreenCells& boxed = composer.compose(screen, canvas, 80, false);
  EXPECT_EQ(boxed.at(2, 2).glyph, 'B');
  EXPECT_EQ(boxed.at(2, 1).glyph, 's');
  EXPECT_EQ(boxed.at(1, 5).glyph, 's');
  composer.hideBox();
  EXPECT_FALSE(composer.composes(false));
}

TEST(FrameComposer, AWideFrameShowsTheRestOfTheRowsBesideTheScreenOrBlanksBesideRow25) {
  FrameComposer composer;
  const ScreenCells screen = screenOf('s');
  const Canvas canvas = letteredCanvas(160, 5);
  // The screen wide: the device's own rows go on past column 80, row 25 included.
  const ScreenCells& wide = composer.compose(screen, canvas, 120, true);
  ASSERT_EQ(wide.columns(), 120);
  EXPECT_EQ(wide.at(1, 80).glyph, 's');
  EXPECT_EQ(wide.at(1, 81).glyph, '>');
  EXPECT_EQ(wide.at(25, 120).glyph, '>');
  // A window over the canvas: its rows whole, blanks beside the key help on row 25.
  composer.showCanvasRows(1, 41);
  const ScreenCells& window = composer.compose(screen, canvas, 120, true);
  EXPECT_EQ(window.at(1, 1).glyph, 'a');
  EXPECT_EQ(window.at(1, 41).glyph, '>');
  EXPECT_EQ(window.at(25, 80).glyph, 's');
  EXPECT_EQ(window.at(25, 81), Cell{});
}

// A terminal grown narrower keeps the window's right edge on the canvas.
TEST(FrameComposer, AWindowPastTheCanvasEdgeIsPulledBack) {
  FrameComposer composer;
  const ScreenCells screen = screenOf('s');
  const Canvas canvas = letteredCanvas(160, 0);
  composer.showCanvasRows(1, 81);
  const ScreenCells& frame = composer.compose(screen, canvas, 100, false);
  ASSERT_EQ(frame.columns(), 100);
  // From column 61 on, 160 - 100 + 1, not from 81.
  EXPECT_EQ(frame.at(1, 20).glyph, 'a');
  EXPECT_EQ(frame.at(1, 21).glyph, '>');
}

}  // namespace
}  // namespace meriskad
