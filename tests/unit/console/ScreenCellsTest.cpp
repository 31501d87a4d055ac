/*
 * Checks that scrolling and filling a screen grid change just the cells asked for, by giving each
 * row a letter of its own and reading whole rows back as text.
 */
#include "console/ScreenCells.hpp"

#include <gtest/gtest.h>

namespace meriskad {
namespace {

// Row 1 is all 'A' and row 25 all 'Y', so after a scroll a row's letter tells where it came from.
ScreenCells numberedRows() {
  ScreenCells cells;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      cells.at(row, column).glyph = static_cast<std::uint8_t>('A' + row - 1);
  return cells;
}

TEST(ScreenCells, ScrollUpMovesOnlyTheGivenRowsAndBlanksTheLast) {
  ScreenCells cells = numberedRows();
  const Cell blank{' ', 7, 4, false};
  cells.scrollUp(1, 24, blank);
  EXPECT_EQ(cells.rowText(1), std::string(80, 'B'));
  EXPECT_EQ(cells.rowText(23), std::string(80, 'X'));
  EXPECT_EQ(cells.rowText(24), std::string(80, ' '));
  EXPECT_EQ(cells.at(24, 80).background, 4);
  EXPECT_EQ(cells.rowText(25), std::string(80, 'Y'));  // row 25 untouched
}

TEST(ScreenCells, ScrollUpOfTheWholeScreenBlanksRow25) {
  ScreenCells cells = numberedRows();
  cells.scrollUp(1, 25, Cell{});
  EXPECT_EQ(cells.rowText(24), std::string(80, 'Y'));
  EXPECT_EQ(cells.rowText(25), std::string(80, ' '));
}

TEST(ScreenCells, FillRangeRunsInReadingOrderAcrossRows) {
  ScreenCells cells = numberedRows();
  // Both ends are included, so four cells change: columns 79 and 80, then 1 and 2.
  cells.fillRange({2, 79}, {3, 2}, Cell{'.', 7, 0, false});
  EXPECT_EQ(cells.rowText(2).substr(76), "BB..");
  EXPECT_EQ(cells.rowText(3).substr(0, 3), "..C");
}

}  // namespace
}  // namespace meriskad
