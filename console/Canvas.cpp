#include "console/Canvas.hpp"

#include <algorithm>

#include "console/FreedMemory.hpp"

namespace meriskad {

Canvas::Canvas() {
  clear(Cell{});
  lastWritten_ = 0;
}

Canvas::Row Canvas::row(int canvasRow) const {
  Row cells(static_cast<std::size_t>(columns_));
  copyRow(canvasRow, 1, cells);
  return cells;
}

void Canvas::copyRow(int canvasRow, int firstColumn, std::span<Cell> into) const {
  const auto first = static_cast<std::size_t>(firstColumn - 1);
  if (canvasRow > scrolledOff()) {
    const Row& cells = screenRow(canvasRow - scrolledOff());
    std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(first), into.size(), into.begin());
    return;
  }
  above_.copy(static_cast<std::size_t>(canvasRow - 1), first, into);
}

void Canvas::scrollUp(Cell blank) {
  countWrittenRows();
  if (rows() >= maxRows()) {
    above_.popFront();
    lastWritten_ = std::max(lastWritten_ - 1, 0);
  }
  above_.push(screen_.front());
  // The row leaving the top makes the one coming in: no allocation.
  std::rotate(screen_.begin(), screen_.begin() + 1, screen_.end());
  std::fill(screen_.back().begin(), screen_.back().end(), blank);
  findScreenRows();
}

void Canvas::findScreenRows() {
  scrolledOff_ = static_cast<int>(above_.size());
  for (std::size_t row = 0; row < screen_.size(); ++row)
    screenCells_[row] = screen_[row].data();
}

void Canvas::countWrittenRows() {
  lastWritten_ = lastWrittenRow();
  writtenOnScreen_.fill(false);
}

int Canvas::lastWrittenRow() const {
  for (int row = kScreenRows; row > 0; --row) {
    if (writtenOnScreen_[static_cast<std::size_t>(row - 1)])
      return std::max(lastWritten_, scrolledOff() + row);
  }
  return lastWritten_;
}

void Canvas::fillScreen(Position from, Position to, Cell blank) {
  for (int r = from.row; r <= to.row; ++r) {
    const int first = r == from.row ? from.column : 1;
    const int last = r == to.row ? to.column : columns_;
    if (first > last) continue;
    Cell* const cells = screenCells(r);  // erased counts as written
    std::fill(cells + (first - 1), cells + last, blank);
  }
}

void Canvas::clear(Cell blank) {
  // A long piece before the erase must not leave its memory behind.
  above_.clear();
  for (Row& row : screen_)
    row.assign(static_cast<std::size_t>(columns_), blank);
  findScreenRows();
  writtenOnScreen_.fill(false);
  lastWritten_ = kScreenRows;  // the whole screen erased
}

void Canvas::dropScrolledOff() {
  // The screen keeps its rows, and with them their marks.
  lastWritten_ = std::max(lastWritten_ - scrolledOff(), 0);
  above_.clear();
  findScreenRows();
  // The rows' blocks lie among what was allocated while the art was drawn, so the allocator
  // cannot hand them back to the system by itself, and what is loaded next would come on
  // top of them. An erase within the art leaves them to be drawn on again.
  giveFreedMemoryBack();
}

void Canvas::reset(int columns, Cell blank) {
  columns_ = std::clamp(columns, kScreenColumns, kMaxColumns);
  clear(blank);
  lastWritten_ = 0;
}

}  // namespace meriskad
