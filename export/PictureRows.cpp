#include "export/PictureRows.hpp"

#include <algorithm>

#include "art/ReplayWalk.hpp"
#include "console/CellAppearance.hpp"

namespace meriskad {
namespace {

// The console's blank after the replay's reset and erase.
constexpr Cell kBlank{' ', 7, 0, false};

bool isBlank(const Cell& cell) {
  return showsBackgroundOnly(cell) && cell.background == 0;
}

}  // namespace

CellGrid pictureRows(const TextImage& picture, DeviceModes modes, int recordHeight) {
  const int columns = modes.columns;
  const int shown = std::min(picture.width, columns);
  const bool ice = modes.iceColours();
  const auto shownCell = [&picture, ice](int row, int column) {
    return withBlinkRule(picture.at(row, column), ice);
  };
  // The last row with anything visible; the picture always has its first.
  int last = std::max(picture.height, 1);
  const auto rowIsBlank = [&](int row) {
    for (int column = 0; column < shown; ++column)
      if (!isBlank(shownCell(row - 1, column))) return false;
    return true;
  };
  while (last > 1 && (last > picture.height || rowIsBlank(last)))
    --last;
  // The canvas is never shorter than the screen, so a record's height reaches that far.
  const int canvasRows = std::max(picture.height, kScreenRows);
  last = std::max(last, std::min(recordHeight, canvasRows));
  return CellGrid(columns, last, [&picture, shown, shownCell](int row, std::span<Cell> into) {
    std::fill(into.begin(), into.end(), kBlank);
    if (row > picture.height) return;
    for (int column = 0; column < shown; ++column)
      into[static_cast<std::size_t>(column)] = shownCell(row - 1, column);
  });
}

}  // namespace meriskad
