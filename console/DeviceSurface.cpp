#include "console/DeviceSurface.hpp"

#include <algorithm>

namespace meriskad {
namespace {

// The glyphs into consecutive cells, all in the pen's colours.
void putCells(Cell* to, Cell pen, std::string_view glyphs) {
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    pen.glyph = static_cast<std::uint8_t>(glyphs[i]);
    to[i] = pen;
  }
}

}  // namespace

void DeviceSurface::setColumns(int columns, Cell blank) {
  columns_ = columns;
  if (canvas_ && canvas_->columns() != columns) canvas_->reset(columns, blank);
}

void DeviceSurface::putRun(Position at, Cell pen, std::string_view glyphs) {
  const auto column = static_cast<std::size_t>(at.column - 1);
  if (at.column <= kScreenColumns) {
    const auto onScreen = static_cast<std::size_t>(kScreenColumns - at.column + 1);
    putCells(&screen_.at(at.row, 1) + column, pen, glyphs.substr(0, onScreen));
  }
  if (canvas_) putCells(canvas_->screenRow(at.row).data() + column, pen, glyphs);
}

void DeviceSurface::scrollUp(Cell blank) {
  screen_.scrollUp(1, kScreenRows, blank);
  if (canvas_) canvas_->scrollUp(blank);
}

void DeviceSurface::fill(Position from, Position to, Cell blank) {
  if (canvas_) canvas_->fillScreen(from, to, blank);
  if (columns_ == kScreenColumns) {
    screen_.fillRange(from, to, blank);
    return;
  }
  // Wider rows: the screen holds the first 80 columns of each row in the range.
  for (int row = from.row; row <= to.row; ++row) {
    const int first = row == from.row ? from.column : 1;
    const int last = std::min(row == to.row ? to.column : columns_, kScreenColumns);
    if (first <= last) screen_.fillRange({row, first}, {row, last}, blank);
  }
}

void DeviceSurface::clear(Cell blank) {
  screen_.fill(blank);
  // What scrolled off before belongs to a picture that is gone.
  if (canvas_) canvas_->clear(blank);
}

}  // namespace meriskad
