#include "console/TerminalView.hpp"

#include <algorithm>

namespace meriskad {

void TerminalView::resize(TerminalSize size) {
  size_ = size;
  rows_ = std::clamp(size.rows, 1, kScreenRows);
  columns_ = std::clamp(size.columns, 1, kScreenColumns);
  // A terminal that grew may leave the old corner too far down or right, so it is pulled back
  // until the window ends inside the screen.
  top_ = std::clamp(top_, 1, kScreenRows - rows_ + 1);
  left_ = std::clamp(left_, 1, kScreenColumns - columns_ + 1);
}

void TerminalView::follow(Position focus, bool sideways) {
  // Row 25 is always in sight, and a line written on it (the key help from column 2 to
  // 78) would only pull the window sideways away from the art.
  if (tooSmall() || focus.row == kScreenRows) return;
  if (rows_ < kScreenRows) {
    const int windowRows = rows_ - 1;
    if (focus.row < top_) top_ = focus.row;
    // With 10 rows, 9 scroll: from top 1, a focus on row 20 gives top 12, showing rows 12 to 20.
    if (focus.row > top_ + windowRows - 1) top_ = focus.row - windowRows + 1;
    top_ = std::clamp(top_, 1, kScreenRows - 1 - windowRows + 1);
  }
  if (sideways && columns_ < kScreenColumns) {
    const int half = columns_ / 2;
    // With 40 columns and left at 41, a focus on column 40 moves left to 21, not 40.
    if (focus.column < left_) left_ = std::min(focus.column, left_ - half);
    if (focus.column > left_ + columns_ - 1)
      left_ = std::max(focus.column - columns_ + 1, left_ + half);
    left_ = std::clamp(left_, 1, kScreenColumns - columns_ + 1);
  }
}

int TerminalView::frameColumns(int wanted) const {
  return std::clamp(size_.columns, 1, std::max(wanted, kScreenColumns));
}

const ScreenCells& TerminalView::compose(const ScreenCells& frame) {
  return holds(frame) ? frame : window(frame);
}

const ScreenCells& TerminalView::window(const ScreenCells& frame) {
  // The screen's 80 columns are windowed as the focus moved the window; any other frame
  // (wide art, a window made for a terminal that has since changed) is cut at its right.
  const bool screen = frame.columns() == kScreenColumns && frame.rows() == kScreenRows;
  const int columns = std::min(frame.columns(), std::max(size_.columns, 1));
  const int rows = std::min(rows_, frame.rows());
  if (frame_.columns() != columns || frame_.rows() != rows) frame_ = ScreenCells(columns, rows);
  frame_.fill(Cell{' ', 7, 0, false});
  if (tooSmall()) {
    const auto shown = std::min(kTooSmallText.size(), static_cast<std::size_t>(columns));
    for (std::size_t i = 0; i < shown; ++i)
      frame_.at(1, static_cast<int>(i) + 1).glyph = static_cast<std::uint8_t>(kTooSmallText[i]);
    return frame_;
  }
  const int last = frame.rows();
  const int left = screen ? left_ : 1;
  const int top = std::clamp(top_, 1, last - rows + 1);
  for (int row = 1; row <= rows; ++row) {
    const int from = rows == last ? row : row == rows ? last : top + row - 1;
    // The last row from its first column: the key help there is made to fit the terminal.
    std::copy_n(&frame.at(from, from == last ? 1 : left), columns, &frame_.at(row, 1));
  }
  return frame_;
}

Position TerminalView::onTerminal(Position onScreen) const {
  int row = onScreen.row;
  if (rows_ < kScreenRows)
    row = onScreen.row == kScreenRows ? rows_ : std::clamp(onScreen.row - top_ + 1, 1, rows_ - 1);
  const int left = onScreen.row == kScreenRows ? 1 : left_;
  return {row, std::clamp(onScreen.column - left + 1, 1, columns_)};
}

}  // namespace meriskad
