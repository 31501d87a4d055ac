#pragma once
// A picture of cells to export, whatever holds it: a number of rows of the same
// width, each a view of cells kept elsewhere or drawn when it is asked for. It owns no
// cells but the one row it drew last.

#include <cassert>
#include <functional>
#include <span>
#include <vector>

#include "console/ScreenCells.hpp"

namespace meriskad {

class CellGrid {
 public:
  // Fills `into` (the grid's width of cells) with row `number`, counted from 1.
  using RowSource = std::function<void(int number, std::span<Cell> into)>;

  CellGrid() = default;
  // `cells` row after row, `columns` to a row.
  CellGrid(int columns, std::span<const Cell> cells) : columns_(columns) {
    assert(columns > 0 && cells.size() % static_cast<std::size_t>(columns) == 0);
    for (std::size_t at = 0; at < cells.size(); at += static_cast<std::size_t>(columns))
      rows_.push_back(cells.subspan(at, static_cast<std::size_t>(columns)));
    rowCount_ = static_cast<int>(rows_.size());
  }
  // Rows that live apart, each `columns` cells long.
  CellGrid(int columns, std::vector<std::span<const Cell>> rows)
      : columns_(columns), rowCount_(static_cast<int>(rows.size())), rows_(std::move(rows)) {}
  // `rows` rows drawn by `source` one at a time as they are asked for, so cells kept in
  // another form are never copied whole.
  CellGrid(int columns, int rows, RowSource source)
      : columns_(columns), rowCount_(rows), source_(std::move(source)) {}

  int columns() const { return columns_; }
  int rows() const { return rowCount_; }

  // Rows and columns count from 1. A row drawn by a source is valid until another row of
  // this grid is asked for, so a grid drawn from a source is for one thread at a time.
  std::span<const Cell> row(int number) const {
    assert(number >= 1 && number <= rows());
    if (!source_) return rows_[static_cast<std::size_t>(number - 1)];
    if (drawnRow_ != number) {
      drawn_.resize(static_cast<std::size_t>(columns_));
      source_(number, drawn_);
      drawnRow_ = number;
    }
    return drawn_;
  }
  const Cell& at(int rowNumber, int column) const {
    return row(rowNumber)[static_cast<std::size_t>(column - 1)];
  }

 private:
  int columns_ = 0;
  int rowCount_ = 0;
  std::vector<std::span<const Cell>> rows_;
  RowSource source_;
  mutable std::vector<Cell> drawn_;
  mutable int drawnRow_ = 0;
};

}  // namespace meriskad
