#include "console/Canvas.hpp"

#include <algorithm>

namespace meriskad {

Canvas::Canvas() {
  clear(Cell{});
  lastWritten_ = 0;
}

void Canvas::scrollUp(Cell blank) {
  countWrittenRows();
  if (rows() >= maxRows()) {
    // The row leaving the top makes the one coming in: no allocation once the bound is met.
    Row recycled = std::move(rows_.front());
    rows_.pop_front();
    lastWritten_ = std::max(lastWritten_ - 1, 0);
    std::fill(recycled.begin(), recycled.end(), blank);
    rows_.push_back(std::move(recycled));
  } else {
    rows_.push_back(blankRow(blank));
  }
  findScreenRows();
}

void Canvas::findScreenRows() {
  scrolledOff_ = rows() - kScreenRows;
  for (std::size_t row = 0; row < screen_.size(); ++row) {
    screen_[row] = &rows_[index(scrolledOff() + static_cast<int>(row) + 1)];
    screenCells_[row] = screen_[row]->data();
  }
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
  rows_.assign(static_cast<std::size_t>(kScreenRows), blankRow(blank));
  // A long piece before the erase must not leave its memory behind.
  rows_.shrink_to_fit();
  findScreenRows();
  writtenOnScreen_.fill(false);
  lastWritten_ = kScreenRows;  // the whole screen erased
}

void Canvas::dropScrolledOff() {
  // The screen keeps its rows, and with them their marks.
  lastWritten_ = std::max(lastWritten_ - scrolledOff(), 0);
  rows_.erase(rows_.begin(), rows_.begin() + scrolledOff());
  rows_.shrink_to_fit();
  findScreenRows();
}

void Canvas::reset(int columns, Cell blank) {
  columns_ = std::clamp(columns, kScreenColumns, kMaxColumns);
  clear(blank);
  lastWritten_ = 0;
}

}  // namespace meriskad
