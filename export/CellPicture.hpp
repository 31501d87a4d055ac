#pragma once
// Cells drawn as pixels, one row of pixels at a time, so a picture of any height
// costs one row of memory: each pixel is the colour number it shows, as the cells
// number their colours (0-15 for the VGA's, more for a palette of the art's own).

#include <cstdint>
#include <span>

#include "export/CellGrid.hpp"
#include "export/Cp437Glyphs.hpp"

namespace meriskad {

enum class CellSpacing {
  fontWidth,  // cells as wide as the font's glyphs: 8 pixels for a VGA font
  nineDots,   // one column more, as a VGA card in its 9-dot text mode draws them
};

// Which half of the VGA's blink a blinking cell is drawn in: a still picture shows the
// glyph, an animation takes turns.
enum class BlinkPhase { glyphShown, glyphHidden };

class CellPicture {
 public:
  CellPicture(CellGrid grid, const Cp437Glyphs& glyphs, CellSpacing spacing,
              BlinkPhase blink = BlinkPhase::glyphShown);

  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return glyphs_.height(); }
  int width() const { return grid_.columns() * cellWidth_; }
  int height() const { return grid_.rows() * glyphs_.height(); }

  // One more than the highest colour number the cells use: 16 at least.
  int colourCount() const;

  // Pixel row y (from 0 at the top) as colour numbers, `width()` of them. A blinking
  // cell is drawn in the picture's blink phase; iCE colours come as backgrounds 8-15.
  void drawRow(int y, std::span<std::uint8_t> pixels) const;

 private:
  CellGrid grid_;
  const Cp437Glyphs& glyphs_;
  int cellWidth_;
  bool nineDots_;
  bool blinkHidden_;
};

// The box-drawing and block glyphs whose last column a VGA card repeats into the
// ninth, so their lines join up across cells.
constexpr bool extendsIntoNinthColumn(std::uint8_t glyph) {
  return glyph >= 0xC0 && glyph <= 0xDF;
}

}  // namespace meriskad
