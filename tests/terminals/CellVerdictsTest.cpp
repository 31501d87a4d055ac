// The verdict on one photographed cell of a light shade: a font stipples ink over the
// background, VTE paints the cell one flat colour a quarter of the way to the ink, so near
// the background that it passed for a blank. Both are the shade; the background alone is
// not, nor a letter of that flat colour. No terminal needed.

#include <gtest/gtest.h>

#include "tests/terminals/CellVerdicts.hpp"

namespace meriskad::testing {
namespace {

constexpr CellGeometry kCell{0, 0, 10, 19};
constexpr Rgb kInk = kVgaPalette[12];      // light red, #ff5555
constexpr Rgb kGround = kVgaPalette[6];    // brown, #aa5500
constexpr Rgb kQuarter{0xbf, 0x55, 0x15};  // a quarter of the ink over the ground

enum class Paint { stipple, flat, groundOnly };

RgbPicture cellPicture(Paint paint, Rgb flat) {
  RgbPicture picture{kCell.width, kCell.height, {}};
  for (int y = 0; y < kCell.height; ++y)
    for (int x = 0; x < kCell.width; ++x) {
      const Rgb c = paint == Paint::flat      ? flat
                    : paint == Paint::stipple ? ((x + 2 * y) % 4 == 0 ? kInk : kGround)
                                              : kGround;
      picture.bytes.insert(picture.bytes.end(), {c.r, c.g, c.b});
    }
  return picture;
}

struct ShadeCase {
  const char* what;
  std::uint8_t glyph;
  Paint paint;
  Rgb flat;
  bool matches;
};

void PrintTo(const ShadeCase& c, std::ostream* out) {
  *out << c.what;
}

class ShadeVerdicts : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(ShadeVerdicts, TakeTheShadesShareOfInkWhateverItsDrawing) {
  const ShadeCase& c = GetParam();
  ExpectedScreen expected;
  expected.rows = 1;
  expected.columns = 1;
  expected.cells.at(1, 1) = Cell{c.glyph, 12, 6, false};
  const ScreenVerdict verdict = judgePicture(cellPicture(c.paint, c.flat), kCell, expected,
                                             ColourChoice::trueColour, kHarnessColours);
  EXPECT_EQ(verdict.matches(), c.matches) << c.what << ": " << verdict.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ShadeVerdicts,
    ::testing::Values(
        ShadeCase{"a stippled light shade", 0xB0, Paint::stipple, {}, true},
        ShadeCase{"a flat light shade", 0xB0, Paint::flat, kQuarter, true},
        ShadeCase{"a light shade of its background alone", 0xB0, Paint::groundOnly, {}, false},
        ShadeCase{"a letter of a shade's flat colour", 'A', Paint::flat, kQuarter, false}),
    [](const auto& test) { return "case" + std::to_string(test.index); });

}  // namespace
}  // namespace meriskad::testing
