#pragma once
// Console fonts made by the tests: PSF version 1 and 2 files built from glyph rows and
// the characters each glyph draws, and gzip as the font files ship.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace meriskad::testing {

struct FixtureGlyph {
  std::vector<std::uint32_t> rows;  // one a pixel row, the leftmost pixel the highest bit used
  std::vector<char32_t> characters;
  std::vector<std::vector<char32_t>> sequences;  // combining sequences drawn by the glyph
};

// Version 1: 8 pixels wide; 512 glyphs when more than 256 are given (the rest blank).
std::string psf1Font(int height, const std::vector<FixtureGlyph>& glyphs, bool withTable = true);
// Version 2: any width, the table in UTF-8.
std::string psf2Font(int width, int height, const std::vector<FixtureGlyph>& glyphs,
                     bool withTable = true);
std::string gzipped(std::string_view bytes);

// An 8x16 font of the 256 code page 437 glyphs in their order, each named by its
// character: glyph b has row y = stripeRow(b, y), and the blank glyphs (NUL, space,
// no-break space) are empty.
std::string cp437StripeFont();
std::uint32_t stripeRow(int glyph, int y);

}  // namespace meriskad::testing
