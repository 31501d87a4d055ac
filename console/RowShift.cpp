#include "console/RowShift.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace meriskad {
namespace {

// Rows are compared as raw bytes, which is only sound while a Cell has no padding.
static_assert(std::has_unique_object_representations_v<Cell>);

bool sameRow(const ScreenCells& a, int rowA, const ScreenCells& b, int rowB) {
  return std::memcmp(&a.at(rowA, 1), &b.at(rowB, 1),
                     sizeof(Cell) * static_cast<std::size_t>(a.columns())) == 0;
}

// How many of rows 1..bottom of `next` are the row `count` below them in `shown` (above
// them for a negative count): the rows a scroll by `count` would bring where they belong.
int rowsExplainedByShift(const ScreenCells& next, const ScreenCells& shown, int bottom, int count) {
  int matching = 0;
  for (int row = std::max(1, 1 - count); row <= std::min(bottom, bottom - count); ++row)
    matching += sameRow(next, row, shown, row + count) ? 1 : 0;
  return matching;
}

}  // namespace

RowShift shiftBetween(const ScreenCells& shown, const ScreenCells& next, int rows, int longestDown,
                      int longestUp) {
  if (rows < 4 || next.columns() != shown.columns() || next.rows() < rows || shown.rows() < rows)
    return {};
  int unchanged = 0;
  for (int row = 1; row <= rows; ++row) {
    unchanged += sameRow(next, row, shown, row) ? 1 : 0;
    if (unchanged > rows / 2) return {};
  }
  // The whole picture, or the rows above a fixed last row (row 25, which a terminal
  // smaller than the screen shows on its last row).
  RowShift best;
  int bestReused = unchanged + 2;
  for (const int bottom : {rows, rows - 1}) {
    const int untouchedBelow = bottom < rows && sameRow(next, rows, shown, rows) ? 1 : 0;
    for (int count = -std::min(longestDown, bottom - 1); count <= std::min(longestUp, bottom - 1);
         ++count) {
      if (count == 0) continue;
      const int reused = rowsExplainedByShift(next, shown, bottom, count) + untouchedBelow;
      if (reused > bestReused) {
        best = {bottom, count};
        bestReused = reused;
      }
    }
  }
  return best;
}

}  // namespace meriskad
