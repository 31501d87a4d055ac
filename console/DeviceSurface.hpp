#pragma once
// Where the console device draws: the screen's 80 columns and, when there is one, the
// canvas, which keeps the device's whole rows and what scrolled off the top. Every glyph,
// erase and scroll is handed over once and lands in both; a column past the screen's 80
// lands on the canvas only.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/Canvas.hpp"
#include "console/ScreenCells.hpp"

namespace meriskad {

class DeviceSurface {
 public:
  // `screen` is 80x25 and its cells stay where they are: it is never assigned while a
  // device draws into it.
  DeviceSurface(ScreenCells& screen, Canvas* canvas)
      : screen_(screen), screenCells_(&screen.at(1, 1)), canvas_(canvas) {}
  DeviceSurface(const DeviceSurface&) = delete;
  DeviceSurface& operator=(const DeviceSurface&) = delete;

  // Rows `columns` wide from now on (80 to Canvas::kMaxColumns): a canvas of another width
  // starts a fresh picture in `blank`.
  void setColumns(int columns, Cell blank);

  void put(Position at, Cell cell) {
    if (at.column <= kScreenColumns)
      screenCells_[static_cast<std::size_t>((at.row - 1) * kScreenColumns + at.column - 1)] = cell;
    if (canvas_) canvas_->screenRow(at.row)[static_cast<std::size_t>(at.column - 1)] = cell;
  }
  // `glyph` in the pen's colours: the replay's every glyph.
  void putGlyph(Position at, const Cell& pen, std::uint8_t glyph) {
    // Everything is read before the first store, since a cell's bytes may alias anything.
    // The branches are laid out as measured fastest on art of runs of glyphs and on art
    // of cursor moves alike.
    const Cell cell = withGlyph(pen, glyph);
    const auto column = static_cast<std::size_t>(at.column - 1);
    Cell* const onScreen =
        at.column <= kScreenColumns
            ? screenCells_ + static_cast<std::size_t>((at.row - 1) * kScreenColumns)
            : nullptr;
    if (canvas_) [[likely]] {
      Cell* const onCanvas = canvas_->screenCells(at.row);
      if (onScreen) [[likely]]
        onScreen[column] = cell;
      onCanvas[column] = cell;
    } else if (onScreen) {
      onScreen[column] = cell;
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
  // The pen with `glyph` over it, put together in a register: a Cell put together a field
  // at a time is read and stored a byte at a time.
  static Cell withGlyph(Cell pen, std::uint8_t glyph) {
    static_assert(sizeof(Cell) == sizeof(std::uint32_t) && offsetof(Cell, glyph) == 0);
    constexpr unsigned kShift = std::endian::native == std::endian::little ? 0 : 24;
    const auto word = std::bit_cast<std::uint32_t>(pen) & ~(0xFFu << kShift);
    return std::bit_cast<Cell>(word | static_cast<std::uint32_t>(glyph) << kShift);
  }

  ScreenCells& screen_;
  Cell* screenCells_;  // screen_'s first cell, row after row of 80
  Canvas* canvas_;
  int columns_ = kScreenColumns;
};

}  // namespace meriskad
