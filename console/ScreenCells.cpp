/*
 * Blanks, scrolls and reads the grid as one flat vector of consecutive rows.
 */
#include "console/ScreenCells.hpp"

#include <algorithm>
#include <cstddef>

namespace meriskad {

void ScreenCells::fillRange(Position from, Position to, Cell blank) {
  const auto first = index(from.row, from.column);
  const auto last = index(to.row, to.column);
  if (first > last) return;
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(first),
            cells_.begin() + static_cast<std::ptrdiff_t>(last + 1), blank);
}

void ScreenCells::scrollUp(int firstRow, int lastRow, Cell blank) {
  // Nothing can move up here; firstRow alone is blanked, even if lastRow is smaller.
  if (firstRow >= lastRow) {
    fillRange({firstRow, 1}, {firstRow, columns_}, blank);
    return;
  }
  const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(index(firstRow, 1));
  // For lastRow 25 at 80 columns the index is 2000, the vector's end.
  const auto end = cells_.begin() + static_cast<std::ptrdiff_t>(index(lastRow + 1, 1));
  // The ranges overlap; copying forwards reads each cell before overwriting it.
  std::copy(begin + columns_, end, begin);
  fillRange({lastRow, 1}, {lastRow, columns_}, blank);
}

std::string ScreenCells::rowText(int r) const {
  std::string text;
  text.reserve(static_cast<std::size_t>(columns_));
  // Bytes stay code page 437, not UTF-8.
  for (const Cell& cell : row(r))
    text.push_back(static_cast<char>(cell.glyph));
  return text;
}

}  // namespace meriskad
