// The rows above the canvas's screen come back exactly as they went in, whichever form
// they are kept in, as rows come and go at both ends.

#include "console/ScrolledRows.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace meriskad {
namespace {

using Row = std::vector<Cell>;

// A row of `kind`: 16 colours alone, with blinking, with bright backgrounds, with both, or
// with colours past the 16 as 24-bit art numbers them.
enum class Kind { plain, blinking, iceColours, blinkingAndIce, extended };

Row rowOf(Kind kind, std::size_t columns, std::mt19937& random) {
  Row row(columns);
  for (Cell& cell : row) {
    cell.glyph = static_cast<std::uint8_t>(random());
    cell.foreground = static_cast<std::uint8_t>(random() % 16);
    cell.background = static_cast<std::uint8_t>(random() % 8);
    switch (kind) {
      case Kind::plain:
        break;
      case Kind::blinking:
        cell.blink = random() % 2 == 0;
        break;
      case Kind::iceColours:
        cell.background = static_cast<std::uint8_t>(random() % 16);
        break;
      case Kind::blinkingAndIce:
        cell.blink = random() % 2 == 0;
        cell.background = static_cast<std::uint8_t>(random() % 16);
        break;
      case Kind::extended:
        cell.foreground = static_cast<std::uint8_t>(random());
        cell.background = static_cast<std::uint8_t>(random());
        cell.blink = random() % 2 == 0;
        break;
    }
  }
  return row;
}

Row copied(const ScrolledRows& rows, std::size_t index, std::size_t first, std::size_t count) {
  Row cells(count);
  rows.copy(index, first, cells);
  return cells;
}

TEST(ScrolledRowsTest, EveryFormOfRowComesBackAsItWent) {
  for (const std::size_t columns : {80u, 255u}) {
    std::mt19937 random(static_cast<unsigned>(columns));
    ScrolledRows rows;
    std::deque<Row> want;
    // Enough rows that most are packed, past those kept as they were drawn.
    const std::size_t steps = 3 * ScrolledRows::kRecentCells / columns;
    for (std::size_t step = 0; step < steps; ++step) {
      const auto kind = static_cast<Kind>(random() % 5);
      want.push_back(rowOf(kind, columns, random));
      rows.push(want.back());
      // The oldest go now and then, more of them later on, so starts move past the front.
      if (step % 3 == 0 || (step > steps * 2 / 3 && step % 2 == 0)) {
        want.pop_front();
        rows.popFront();
      }
    }
    ASSERT_EQ(rows.size(), want.size());
    for (std::size_t index = 0; index < want.size(); ++index) {
      ASSERT_EQ(copied(rows, index, 0, columns), want[index]) << columns << " row " << index;
      // A part of a row, from a column past its first, as a window panned right takes it.
      const Row part(want[index].begin() + 17, want[index].begin() + 17 + 40);
      ASSERT_EQ(copied(rows, index, 17, 40), part) << columns << " row " << index;
    }
  }
}

TEST(ScrolledRowsTest, EmptiedAtTheFrontOrClearedItTakesRowsAgain) {
  std::mt19937 random(7);
  ScrolledRows rows;
  // Packed rows and recent ones, all gone from the front.
  const std::size_t many = ScrolledRows::kRecentCells / 80 + 5;
  for (std::size_t row = 0; row < many; ++row)
    rows.push(rowOf(Kind::extended, 80, random));
  for (std::size_t row = 0; row < many; ++row)
    rows.popFront();
  ASSERT_EQ(rows.size(), 0u);
  const Row first = rowOf(Kind::blinking, 80, random);
  rows.push(first);
  EXPECT_EQ(copied(rows, 0, 0, 80), first);
  rows.clear();
  EXPECT_EQ(rows.size(), 0u);
  const Row second = rowOf(Kind::iceColours, 80, random);
  rows.push(second);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(copied(rows, 0, 0, 80), second);
}

}  // namespace
}  // namespace meriskad
