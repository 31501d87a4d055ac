/*
 * Turns a grid of cells into rows of colour numbers, computing each pixel row on request from the
 * cells and the glyph bits. The constructor settles the cell width and the blink phase; drawRow
 * then finds the grid row and the glyph line from y and writes the cells left to right. The glyphs
 * are held by reference, so they must outlive the picture.
 */
#include "export/CellPicture.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <utility>

namespace meriskad {

CellPicture::CellPicture(CellGrid grid, const Cp437Glyphs& glyphs, CellSpacing spacing,
                         BlinkPhase blink)
    : grid_(std::move(grid)),
      glyphs_(glyphs),
      cellWidth_(glyphs.width() + (spacing == CellSpacing::nineDots ? 1 : 0)),
      nineDots_(spacing == CellSpacing::nineDots),
      blinkHidden_(blink == BlinkPhase::glyphHidden) {}

int CellPicture::colourCount() const {
  int highest = 15;
  for (int row = 1; row <= grid_.rows(); ++row)
    for (const Cell& cell : grid_.row(row))
      highest = std::max({highest, int{cell.foreground}, int{cell.background}});
  return highest + 1;
}

namespace {

// Each of a byte's eight bits, from its highest, as a byte of all ones or none in the order
// they are drawn: a glyph row of an eight-pixel font becomes its pixels in two word
// operations.
constexpr std::array<std::uint64_t, 256> kBitsAsBytes = [] {
  // Byte order matters because drawRow copies the word to memory: on a little-endian machine the
  // leftmost pixel has to sit in the lowest byte.
  std::array<std::uint64_t, 256> table{};
  for (std::size_t bits = 0; bits < table.size(); ++bits)
    for (int x = 0; x < 8; ++x)
      if ((bits >> (7 - x)) & 1)
        table[bits] |= std::uint64_t{0xFF}
                       << (std::endian::native == std::endian::little ? 8 * x : 8 * (7 - x));
  return table;
}();

}  // namespace

void CellPicture::drawRow(int y, std::span<std::uint8_t> pixels) const {
  assert(y >= 0 && y < height() && static_cast<int>(pixels.size()) == width());
  const int fontWidth = glyphs_.width();
  const int line = y % glyphs_.height();
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;
  std::size_t out = 0;
  for (const Cell& cell : grid_.row(y / glyphs_.height() + 1)) {
    const std::uint8_t paper = cell.background;
    const std::uint8_t ink = cell.blink && blinkHidden_ ? paper : cell.foreground;
    const std::uint32_t bits = glyphs_.rowBits(cell.glyph, line);
    if (fontWidth == 8) {
      // The multiplication repeats a colour in all eight bytes, and the mask then picks per pixel:
      // with paper 1 and ink 7, a set bit gives 1 ^ 6 = 7 and a clear one 1 ^ 0 = 1.
      const std::uint64_t row =
          paper * kEveryByte ^ ((ink ^ paper) * kEveryByte & kBitsAsBytes[bits & 0xFF]);
      std::memcpy(pixels.data() + out, &row, sizeof row);
      out += 8;
    } else {
      for (int x = fontWidth - 1; x >= 0; --x)
        pixels[out++] = (bits >> x) & 1 ? ink : paper;
    }
    if (nineDots_) pixels[out++] = extendsIntoNinthColumn(cell.glyph) && (bits & 1) ? ink : paper;
  }
}

}  // namespace meriskad
