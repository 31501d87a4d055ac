#pragma once
// The 80x25 grid that both output paths draw into: plain data, no I/O.

#include <array>
#include <cstdint>
#include <span>
#include <string>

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
  static constexpr int rows = kScreenRows;
  static constexpr int columns = kScreenColumns;

  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  Cell& at(Position p) { return at(p.row, p.column); }
  const Cell& at(Position p) const { return at(p.row, p.column); }

  std::span<const Cell, kScreenColumns> row(int row) const {
    return std::span<const Cell, kScreenColumns>(&cells_[index(row, 1)], kScreenColumns);
  }

  // Every cell becomes `blank`.
  void fill(Cell blank) { cells_.fill(blank); }

  // The cells from `from` to `to`, both included, in reading order, become `blank`.
  void fillRange(Position from, Position to, Cell blank);

  // Rows firstRow+1..lastRow move up one row; lastRow becomes `blank`.
  void scrollUp(int firstRow, int lastRow, Cell blank);

  // The glyph bytes of one row, for tests and diagnostics.
  std::string rowText(int row) const;

  friend bool operator==(const ScreenCells&, const ScreenCells&) = default;

 private:
  static constexpr std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
  }
  std::array<Cell, static_cast<std::size_t>(kScreenRows* kScreenColumns)> cells_{};
};

}  // namespace meriskad
