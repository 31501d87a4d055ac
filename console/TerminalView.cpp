#include "console/TerminalView.hpp"

#include <algorithm>

namespace meriskad {

void TerminalView::resize(TerminalSize size) {
  size_ = size;
  rows_ = std::clamp(size.rows, 1, kScreenRows);
  columns_ = std::clamp(size.columns, 1, kScreenColumns);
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
    if (focus.row > top_ + windowRows - 1) top_ = focus.row - windowRows + 1;
    top_ = std::clamp(top_, 1, kScreenRows - 1 - windowRows + 1);
  }
  if (sideways && columns_ < kScreenColumns) {
    const int half = columns_ / 2;
    if (focus.column < left_) left_ = std::min(focus.column, left_ - half);
    if (focus.column > left_ + columns_ - 1)
      left_ = std::max(focus.column - columns_ + 1, left_ + half);
    left_ = std::clamp(left_, 1, kScreenColumns - columns_ + 1);
  }
}

int TerminalView::frameColumns(int wanted) const {
  return std::clamp(size_.columns, kScreenColumns, std::max(wanted, kScreenColumns));
}

const ScreenCells& TerminalView::compose(const ScreenCells& screen) {
  if (tooSmall() || rows_ < kScreenRows || size_.columns < screen.columns()) return window(screen);
  return screen;
}

const ScreenCells& TerminalView::window(const ScreenCells& screen) {
  // A wide frame is cut to the terminal, never below 80 columns; the screen's 80 columns
  // are windowed on a narrower terminal.
  const int columns = screen.columns() > kScreenColumns
                          ? std::min(screen.columns(), frameColumns(screen.columns()))
                          : columns_;
  if (frame_.columns() != columns) frame_ = ScreenCells(columns);
  frame_.fill(Cell{' ', 7, 0, false});
  if (tooSmall()) {
    const auto shown = std::min(kTooSmallText.size(), static_cast<std::size_t>(columns_));
    for (std::size_t i = 0; i < shown; ++i)
      frame_.at(1, static_cast<int>(i) + 1).glyph = static_cast<std::uint8_t>(kTooSmallText[i]);
    return frame_;
  }
  const int left = screen.columns() > kScreenColumns ? 1 : left_;
  for (int row = 1; row <= rows_; ++row) {
    const int from = rows_ == kScreenRows ? row : row == rows_ ? kScreenRows : top_ + row - 1;
    // Row 25 from its first column: the key help there is made to fit the terminal.
    std::copy_n(&screen.at(from, from == kScreenRows ? 1 : left), columns, &frame_.at(row, 1));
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
