#pragma once
// What a terminal smaller than the 80x25 screen shows of it: its last row always shows
// row 25 (the key help, the menus, the title's prompt) from its first column, and the rows
// above it a window onto rows 1-24 that follows the cursor, sideways too. A frame the
// terminal holds whole (the screen on a terminal of 80x25 or more, the end menu's window
// made to the terminal's size) is shown as it is; any other is cut to the terminal the
// same way, its last row kept.

#include <string_view>

#include "console/ScreenCells.hpp"
#include "console/TerminalSize.hpp"

namespace meriskad {

class TerminalView {
 public:
  // Below this the window would show too little to be of use: one line says so instead.
  static constexpr TerminalSize kSmallest{10, 20};
  static constexpr std::string_view kTooSmallText = "Terminal too small: Esc quits";

  explicit TerminalView(TerminalSize size) { resize(size); }
  void resize(TerminalSize size);

  [[nodiscard]] bool whole() const { return rows_ == kScreenRows && columns_ == kScreenColumns; }
  // How many columns of art a frame of up to `wanted` columns may have here: the
  // terminal's width, and no more than the art's own, 80 at least.
  [[nodiscard]] int frameColumns(int wanted) const;
  // How many rows of art a frame over them may have here, above a line of its own on the
  // terminal's last row.
  [[nodiscard]] int frameRows() const { return std::max(size_.rows - 1, 1); }
  [[nodiscard]] bool tooSmall() const {
    return size_.rows < kSmallest.rows || size_.columns < kSmallest.columns;
  }
  // Moves the window, by as little as it can, so that `focus` is in it. A focus on row 25
  // moves nothing: that row is always in sight. Sideways it moves only when `sideways`
  // says so, and then by half its width at least, since every move sideways costs a redraw.
  void follow(Position focus, bool sideways = true);
  // The cells the terminal is to show, from its top-left: `frame` itself when the terminal
  // holds all of it.
  [[nodiscard]] const ScreenCells& compose(const ScreenCells& frame);
  // Where a cell of the screen is on the terminal; one outside the window is clipped to it.
  [[nodiscard]] Position onTerminal(Position onScreen) const;
  // The terminal's rows that show the screen: all 25 at most.
  [[nodiscard]] int rows() const { return rows_; }
  // The terminal's columns that show the screen: all 80 at most.
  [[nodiscard]] int columns() const { return columns_; }
  int top() const { return top_; }
  int left() const { return left_; }

 private:
  [[nodiscard]] bool holds(const ScreenCells& frame) const {
    return !tooSmall() && frame.rows() <= size_.rows && frame.columns() <= size_.columns;
  }
  const ScreenCells& window(const ScreenCells& frame);

  TerminalSize size_;
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  int top_ = 1;
  int left_ = 1;
  ScreenCells frame_;
};

}  // namespace meriskad
