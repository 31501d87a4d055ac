#pragma once
// A rectangle of cells, row by row, that the console shows over the screen without
// drawing into it: when it goes, what was under it shows again exactly as it was.

#include <optional>
#include <vector>

#include "console/ScreenCells.hpp"

namespace meriskad {

struct CellBox {
  Position topLeft;
  int columns = 0;
  std::vector<Cell> cells;  // rows() rows of `columns` cells
  // Where a terminal smaller than the screen keeps its window while the box is shown, in
  // place of the cursor it follows otherwise: for a box that is a screen of its own.
  std::optional<Position> keepInSight{};

  int rows() const { return columns > 0 ? static_cast<int>(cells.size()) / columns : 0; }
  // Whether the box lies whole on a frame of `frame` rows and columns.
  bool fitsFrame(Position frame) const {
    return columns > 0 && cells.size() % static_cast<std::size_t>(columns) == 0 &&
           topLeft.row >= 1 && topLeft.column >= 1 && topLeft.row + rows() - 1 <= frame.row &&
           topLeft.column + columns - 1 <= frame.column;
  }
  bool fitsScreen() const { return fitsFrame({kScreenRows, kScreenColumns}); }
};

}  // namespace meriskad
