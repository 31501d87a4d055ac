#pragma once
// A picture of character cells, as the image formats hold them: the cells in reading
// order with the colours, font and modes the file brings along. Plain data, no I/O.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/ScreenCells.hpp"
#include "console/VgaPalette.hpp"

namespace meriskad {

// A bitmap font the file carries: `glyphs` glyphs of `height` rows, one byte a row.
struct TextFont {
  int height = 16;
  int glyphs = 256;
  std::string bitmap;
  friend bool operator==(const TextFont&, const TextFont&) = default;
};

struct TextImage {
  int width = 0;
  int height = 0;
  // width * height cells, row by row. A cell's colours are entries of `palette`; the
  // background is 0-7 with the blink bit, or 0-15 when iceColours is set.
  std::vector<Cell> cells;
  // The colours the cells' numbers stand for: the file's own, or the VGA's 16. TundraDraw
  // numbers the 24-bit colours it meets, so its palette can hold more than 16.
  std::vector<Rgb> palette;
  bool iceColours = false;
  // XBin's 512-character mode: the foreground's bright bit chose the font's second half.
  bool fiveTwelveCharacters = false;
  std::optional<TextFont> font;

  const Cell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * width + column)];
  }
};

// No image format holds more cells than this (4 MB of them): 10000 rows of 100 columns.
inline constexpr std::size_t kMaxImageCells = 1'000'000;

// The VGA's 16 colours as an image palette.
std::vector<Rgb> vgaPalette();

// A PC text attribute as a cell: foreground in the low nibble, background above it, and
// bit 7 blink or, with iCE colours, the background's bright bit.
constexpr Cell cellOf(std::uint8_t glyph, std::uint8_t attribute, bool iceColours) {
  Cell cell{glyph, static_cast<std::uint8_t>(attribute & 0x0F), 0, false};
  if (iceColours) {
    cell.background = static_cast<std::uint8_t>(attribute >> 4);
  } else {
    cell.background = static_cast<std::uint8_t>((attribute >> 4) & 0x07);
    cell.blink = (attribute & 0x80) != 0;
  }
  return cell;
}

}  // namespace meriskad
