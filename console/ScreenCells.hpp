#pragma once
// A grid of cells, plain data, no I/O: the 80x25 screen that both output paths draw into,
// or a frame of another size for the terminal: art wider than the screen shown across a
// wide terminal, the end menu's window as large as the terminal.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace meriskad {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// Rows and columns count from 1, as on the PC text screen.
struct Position {
  int row = 1;
  int column = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

// One character cell: a code page 437 byte and its PC text attributes.
struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t foreground = 7;  // 0-15
  std::uint8_t background = 0;  // 0-7; 8-15 only with iCE colours
  bool blink = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenCells {
 public:
  // 80x25, the screen's, unless another frame is wanted.
  explicit ScreenCells(int columns = kScreenColumns, int rows = kScreenRows)
      : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  Cell& at(Position p) { return at(p.row, p.column); }
  const Cell& at(Position p) const { return at(p.row, p.column); }

  std::span<const Cell> row(int row) const {
    return {&cells_[index(row, 1)], static_cast<std::size_t>(columns_)};
  }

  // Every cell becomes `blank`.
  void fill(Cell blank) { std::fill(cells_.begin(), cells_.end(), blank); }

  // The cells from `from` to `to`, both included, in reading order, become `blank`.
  void fillRange(Position from, Position to, Cell blank);

  // Rows firstRow+1..lastRow move up one row; lastRow becomes `blank`.
  void scrollUp(int firstRow, int lastRow, Cell blank);

  // The glyph bytes of one row, for tests and diagnostics.
  std::string rowText(int row) const;

  friend bool operator==(const ScreenCells&, const ScreenCells&) = default;

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
  }
  int rows_;
  int columns_;
  std::vector<Cell> cells_;
};

}  // namespace meriskad
