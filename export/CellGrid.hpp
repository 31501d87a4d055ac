#pragma once
// A picture of cells to export, whatever holds it: a number of rows of the same
// width, each a view of cells kept elsewhere. It owns no cells.

#include <cassert>
#include <span>
#include <vector>

#include "console/ScreenCells.hpp"

namespace meriskad {

class CellGrid {
 public:
  CellGrid() = default;
  // `cells` row after row, `columns` to a row.
  CellGrid(int columns, std::span<const Cell> cells) : columns_(columns) {
    assert(columns > 0 && cells.size() % static_cast<std::size_t>(columns) == 0);
    for (std::size_t at = 0; at < cells.size(); at += static_cast<std::size_t>(columns))
      rows_.push_back(cells.subspan(at, static_cast<std::size_t>(columns)));
  }
  // Rows that live apart, each `columns` cells long.
  CellGrid(int columns, std::vector<std::span<const Cell>> rows)
      : columns_(columns), rows_(std::move(rows)) {}

  int columns() const { return columns_; }
  int rows() const { return static_cast<int>(rows_.size()); }

  // Rows and columns count from 1.
  std::span<const Cell> row(int number) const {
    assert(number >= 1 && number <= rows());
    return rows_[static_cast<std::size_t>(number - 1)];
  }
  const Cell& at(int rowNumber, int column) const {
    return row(rowNumber)[static_cast<std::size_t>(column - 1)];
  }

 private:
  int columns_ = 0;
  std::vector<std::span<const Cell>> rows_;
};

}  // namespace meriskad
