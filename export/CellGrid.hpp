#pragma once
// A picture of cells to export, whatever holds it: its width, its height and its
// cells in reading order. A view; it owns nothing.

#include <cassert>
#include <span>

#include "console/ScreenCells.hpp"

namespace meriskad {

struct CellGrid {
  int columns = 0;
  int rows = 0;
  std::span<const Cell> cells;  // rows * columns cells, row after row

  // Rows and columns count from 1.
  std::span<const Cell> row(int number) const {
    assert(number >= 1 && number <= rows);
    return cells.subspan(static_cast<std::size_t>((number - 1) * columns),
                         static_cast<std::size_t>(columns));
  }
  const Cell& at(int rowNumber, int column) const {
    return row(rowNumber)[static_cast<std::size_t>(column - 1)];
  }
};

inline CellGrid gridOf(const ScreenCells& screen) {
  return {ScreenCells::columns, ScreenCells::rows,
          std::span<const Cell>(&screen.at(1, 1), static_cast<std::size_t>(ScreenCells::rows *
                                                                           ScreenCells::columns))};
}

}  // namespace meriskad
