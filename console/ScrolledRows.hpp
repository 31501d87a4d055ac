#pragma once
// The rows that scrolled off the top of the canvas's screen, oldest first, in two bytes a
// cell wherever a row's cells fit them: a tall picture's history is half the memory of
// its cells as the device draws them. The newest rows, kRecentCells of cells, are kept as
// they were drawn, so art of a few hundred rows never pays for packing; the older ones
// lie end to end in one deque, so a row costs no allocation of its own.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "console/ScreenCells.hpp"

namespace meriskad {

class ScrolledRows {
 public:
  // Cells of the newest rows kept as Cells: 256 KB, 819 rows of 80 columns.
  static constexpr std::size_t kRecentCells = 65536;

  std::size_t size() const { return rows_.size() + recent_.size(); }

  // `row` joins at the bottom; its cells are copied.
  void push(std::span<const Cell> row);
  // The oldest row goes.
  void popFront();
  // Every row goes, and the memory they took is given back.
  void clear();

  // The cells of row `index` (from 0 at the oldest) from column `first` (from 0), as many
  // as `into` holds.
  void copy(std::size_t index, std::size_t first, std::span<Cell> into) const;

 private:
  // What bit 15 of a two-byte cell holds: a row can have blinking cells or bright
  // backgrounds (iCE colours) and still fit two bytes, not both. A row with both, or with
  // a colour past the 16, takes two words a cell.
  enum class Form : std::uint8_t { highBitBlinks, highBitBrightens, twoWords };

  struct Entry {
    std::uint64_t start;  // where its first word is, counted from the first word ever kept
    Form form;
  };

  using Row = std::vector<Cell>;

  // Adds `row` to the packed rows, after the others.
  void pack(std::span<const Cell> row);

  std::deque<std::uint16_t> words_;
  std::deque<Entry> rows_;  // the packed rows, oldest first
  std::deque<Row> recent_;  // the rows after them
  // Words dropped from the front: an entry's start less this is its place in words_.
  std::uint64_t dropped_ = 0;
  // The words of the row being added.
  std::vector<std::uint16_t> packing_;
};

}  // namespace meriskad
