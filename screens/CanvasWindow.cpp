/*
 * Keeps track of which part of a finished canvas is on show, as a top row and a left column
 * counted from 1. The constructor makes the row and column totals at least one screen's, so the
 * upper bounds of the later clamps never fall below 1. Scrolling, panning and refitting all go
 * through those clamps.
 */
#include "screens/CanvasWindow.hpp"

#include <algorithm>

#include "console/Canvas.hpp"
#include "console/CellAppearance.hpp"

namespace meriskad {

namespace {
// A coloured background counts as content even where no glyph shows.
bool holdsSomething(const Canvas::Row& row) {
  return std::any_of(row.begin(), row.end(), [](const Cell& cell) {
    return !showsBackgroundOnly(cell) || cell.background != 0;
  });
}
}  // namespace

CanvasWindow CanvasWindow::over(const Canvas& canvas, int shownColumns, int shownRows) {
  const int screenTop = canvas.scrolledOff() + 1;
  const bool lastRowShown = holdsSomething(canvas.screenRow(kRows + 1));
  return CanvasWindow(canvas.scrolledOff() + kRows + (lastRowShown ? 1 : 0), screenTop,
                      canvas.columns(), shownColumns, shownRows);
}

CanvasWindow::CanvasWindow(int rows, int screenTop, int columns, int shownColumns, int shownRows)
    : rows_(std::max(rows, kRows)),
      screenTop_(screenTop),
      top_(screenTop),
      columns_(std::max(columns, kColumns)) {
  shown_ = std::clamp(shownColumns, 1, columns_);
  shownRows_ = std::max(shownRows, 1);
  top_ = homeTop();
}

// With 142 rows and the screen at 119, 24 shown rows start at 119, 50 at 93 and 10 at 133.
int CanvasWindow::homeTop() const {
  return std::clamp(screenTop_ + kRows - shownRows_, 1, bottomTop());
}

void CanvasWindow::fitTo(int shownColumns, int shownRows) {
  // Asked before the sizes change, because the home row depends on how many rows are shown.
  const bool home = atHome();
  shown_ = std::clamp(shownColumns, 1, columns_);
  shownRows_ = std::max(shownRows, 1);
  // Moving by 0 only clamps the left column to the new width.
  panBy(0);
  if (home) {
    top_ = homeTop();
  } else {
    scrollBy(0);
  }
}

void CanvasWindow::panBy(int count) {
  left_ = std::clamp(left_ + count, 1, columns_ - shown_ + 1);
}

void CanvasWindow::scrollBy(int count) {
  top_ = std::clamp(top_ + count, 1, bottomTop());
}

std::string CanvasWindow::positionText(bool brief) const {
  const std::string rows = std::to_string(top_) + "-" + std::to_string(top_ + shownRows_ - 1);
  const std::string columns = std::to_string(left_) + "-" + std::to_string(left_ + shown_ - 1) +
                              "/" + std::to_string(columns_);
  const std::string of = std::to_string(rows_);
  if (brief) return rows + "/" + of + (columns_ == shown_ ? "" : " " + columns);
  if (columns_ == shown_) return "rows " + rows + " of " + of;
  return "rows " + rows + "/" + of + " cols " + columns;
}

}  // namespace meriskad
