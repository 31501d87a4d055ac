#pragma once
// The whole picture the console device has drawn: its 25 screen rows and, above them,
// every row that scrolled off the top, in order, so it holds what a DOS console as tall
// as the art would show. Only the device draws here: the TextScreen's key help and
// prompts are never part of the picture. Rows are as wide as the art (80 columns unless
// its record says more), and the screen shows their first 80. Plain data, no I/O.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "console/ScreenCells.hpp"
#include "console/ScrolledRows.hpp"

namespace meriskad {

class Canvas {
 public:
  // Rows kept in all at 80 columns, the screen's included (1.6 MB in two bytes a cell, twice
  // that where the colours do not fit two); wider art keeps as many cells, so fewer rows.
  // Past the bound the oldest rows go first.
  static constexpr int kMaxRows = 10000;
  static constexpr int kMaxColumns = 255;
  using Row = std::vector<Cell>;

  Canvas();
  // A copy finds its own screen rows.
  Canvas(const Canvas& other)
      : columns_(other.columns_),
        writtenOnScreen_(other.writtenOnScreen_),
        lastWritten_(other.lastWritten_),
        above_(other.above_),
        screen_(other.screen_) {
    findScreenRows();
  }
  Canvas& operator=(const Canvas& other) {
    columns_ = other.columns_;
    above_ = other.above_;
    screen_ = other.screen_;
    writtenOnScreen_ = other.writtenOnScreen_;
    lastWritten_ = other.lastWritten_;
    findScreenRows();
    return *this;
  }

  int columns() const { return columns_; }
  // The bound on rows() at this width.
  int maxRows() const { return kMaxRows * kScreenColumns / columns_; }

  // Canvas rows count from 1 at the oldest row kept; the screen's row 1 is scrolledOff() + 1.
  int rows() const { return scrolledOff_ + kScreenRows; }
  int scrolledOff() const { return scrolledOff_; }
  // A copy of the row's cells: the rows above the screen are not kept as Cells.
  Row row(int canvasRow) const;
  // The row's cells from `firstColumn` on, as many as `into` holds.
  void copyRow(int canvasRow, int firstColumn, std::span<Cell> into) const;

  // The device's own screen, rows 1-25, columns() wide; a row handed out to be drawn on
  // counts as written. Its cells are drawn on, never the row itself resized.
  std::span<Cell> screenRow(int screenRow) {
    return {screenCells(screenRow), static_cast<std::size_t>(columns_)};
  }
  // The first of a screen row's cells, as screenRow hands the row out: the console device
  // draws each glyph here, for one load and one store.
  Cell* screenCells(int screenRow) {
    const auto at = static_cast<std::size_t>(screenRow - 1);
    writtenOnScreen_[at] = true;
    return screenCells_[at];
  }
  const Row& screenRow(int screenRow) const {
    return screen_[static_cast<std::size_t>(screenRow - 1)];
  }

  // The screen's row 1 joins the rows above it, and a blank row 25 comes in below.
  void scrollUp(Cell blank);
  // The screen's cells from `from` to `to`, both included, in reading order, become `blank`.
  void fillScreen(Position from, Position to, Cell blank);
  // An erased display: 25 blank rows and nothing above them, as a fresh picture starts.
  void clear(Cell blank);
  // Only the screen's rows are kept: the memory of a tall picture is given back.
  void dropScrolledOff();
  // A fresh picture `columns` wide (80 to kMaxColumns).
  void reset(int columns, Cell blank);

  // The lowest row drawn on or erased, 0 when none is: a row that only came in below as
  // the screen scrolled is not, though it has the colours of the moment.
  int lastWrittenRow() const;

 private:
  void findScreenRows();
  // The screen's rows written since its rows last moved, counted into lastWritten_.
  void countWrittenRows();

  int columns_ = kScreenColumns;
  // Which of the screen's rows were written since its rows last moved: a glyph marks its
  // row with one store, where keeping lastWritten_ up to date had each glyph load, compare
  // and store what the glyph before it stored.
  std::array<bool, kScreenRows> writtenOnScreen_{};
  // The first of the screen rows' cells, looked up once per scroll rather than once per
  // glyph: a row's cells stay where they are while the rows move.
  std::array<Cell*, kScreenRows> screenCells_{};
  // above_.size(), kept as the screen's rows move: a deque's size is worked out from its
  // blocks.
  int scrolledOff_ = 0;
  // The lowest row written before that: lastWrittenRow() without the marks.
  int lastWritten_ = 0;
  // The rows above the screen, oldest first, and the screen's own rows, top first, which
  // the device draws on as Cells. After what a glyph drawn looks at, which stays together.
  ScrolledRows above_;
  std::array<Row, kScreenRows> screen_;
};

}  // namespace meriskad
