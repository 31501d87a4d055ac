#pragma once
// Where the console device draws: the screen's 80 columns and, when there is one, the
// canvas, which keeps the device's whole rows and what scrolled off the top. Every glyph,
// erase and scroll is handed over once and lands in both; a column past the screen's 80
// lands on the canvas only.

#include <cstddef>
#include <string_view>

#include "console/Canvas.hpp"
#include "console/ScreenCells.hpp"

namespace meriskad {

class DeviceSurface {
 public:
  DeviceSurface(ScreenCells& screen, Canvas* canvas) : screen_(screen), canvas_(canvas) {}
  DeviceSurface(const DeviceSurface&) = delete;
  DeviceSurface& operator=(const DeviceSurface&) = delete;

  // Rows `columns` wide from now on (80 to Canvas::kMaxColumns): a canvas of another width
  // starts a fresh picture in `blank`.
  void setColumns(int columns, Cell blank);

  void put(Position at, Cell cell) {
    if (at.column <= kScreenColumns) screen_.at(at) = cell;
    if (canvas_) canvas_->screenRow(at.row)[static_cast<std::size_t>(at.column - 1)] = cell;
  }
  // `glyph` in the pen's colours. The pen goes in whole and the glyph over it: a cell built
  // first is put together a byte at a time.
  void putGlyph(Position at, const Cell& pen, std::uint8_t glyph) {
    if (at.column <= kScreenColumns) {
      Cell& cell = screen_.at(at);
      cell = pen;
      cell.glyph = glyph;
    }
    if (canvas_) {
      Cell& cell = canvas_->screenRow(at.row)[static_cast<std::size_t>(at.column - 1)];
      cell = pen;
      cell.glyph = glyph;
    }
  }
  // `glyphs` in the pen's colours from `at` on, all on its row.
  void putRun(Position at, Cell pen, std::string_view glyphs);
  // Everything moves up a row, a blank row 25 comes in below.
  void scrollUp(Cell blank);
  // The cells from `from` to `to`, both included, in reading order, become `blank`.
  void fill(Position from, Position to, Cell blank);
  // A blank screen, and nothing above it on the canvas: a fresh picture.
  void clear(Cell blank);

 private:
  ScreenCells& screen_;
  Canvas* canvas_;
  int columns_ = kScreenColumns;
};

}  // namespace meriskad
