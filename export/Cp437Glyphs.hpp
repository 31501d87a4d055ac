#pragma once
// The 256 glyphs of code page 437 as a console font draws them, found through the
// font's Unicode table, and the ones it lacks.

#include <array>
#include <cstdint>
#include <vector>

#include "export/PsfFont.hpp"

namespace meriskad {

class Cp437Glyphs {
 public:
  // A font with a Unicode table gives each glyph by its character: the glyph drawn for
  // the character itself, from `font` or else from `fallback` (when its glyphs are of the
  // same size), and only when neither has one, a glyph a font lists it under to stand in.
  // A font without a table is taken to be in code page 437 order, as a VGA card's own is.
  explicit Cp437Glyphs(const PsfFont& font, const PsfFont* fallback = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }

  // The set pixels of one row of a glyph, bit (width - 1 - x) for column x.
  std::uint32_t rowBits(std::uint8_t glyph, int y) const {
    return bits_[static_cast<std::size_t>(glyph) * static_cast<std::size_t>(height_) +
                 static_cast<std::size_t>(y)];
  }
  bool ink(std::uint8_t glyph, int x, int y) const {
    return (rowBits(glyph, y) >> (width_ - 1 - x)) & 1;
  }

  // The code page bytes the font has no glyph for, in ascending order; they are drawn
  // as the font's replacement character, or its question mark, or blank.
  const std::vector<std::uint8_t>& missing() const { return missing_; }
  // The code page bytes drawn with a glyph that only stands in for theirs (═ as ─), in
  // ascending order.
  const std::vector<std::uint8_t>& standIns() const { return standIns_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> bits_;
  std::vector<std::uint8_t> missing_;
  std::vector<std::uint8_t> standIns_;
};

}  // namespace meriskad
