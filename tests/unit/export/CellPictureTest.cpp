// Cells drawn as pixels: colours, blink in its visible phase, the ninth column of a
// VGA card's 9-dot cells, and the PNG that libpng's own reader reads back.

#include "export/CellPicture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/ColourTable.hpp"
#include "export/PictureFont.hpp"
#include "export/PngWriter.hpp"
#include "tests/support/FontFixtures.hpp"
#include "tests/support/PngImage.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using testing::FixtureGlyph;

PsfFont parse(const std::string& s) {
  return PsfFont::parse({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

// Two-row glyphs: 'A' with ink in both edge columns, a horizontal line and a full block
// (both of the range a VGA card extends), and a vertical line at the right edge (not in it).
const Cp437Glyphs& tinyGlyphs() {
  static const PsfFont font = parse(testing::psf2Font(
      8, 2,
      {FixtureGlyph{{0x81, 0x7E}, {U'A'}, {}}, FixtureGlyph{{0x00, 0xFF}, {U'\u2500'}, {}},
       FixtureGlyph{{0xFF, 0xFF}, {U'\u2588'}, {}}, FixtureGlyph{{0x01, 0x01}, {U'\u2502'}, {}},
       FixtureGlyph{{0x00, 0x00}, {U' '}, {}}}));
  static const Cp437Glyphs glyphs(font);
  return glyphs;
}

std::vector<std::uint8_t> row(const CellPicture& picture, int y) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(picture.width()));
  picture.drawRow(y, pixels);
  return pixels;
}

using Pixels = std::vector<std::uint8_t>;

TEST(CellPicture, EachCellInItsColours) {
  const std::vector<Cell> cells = {
      {'A', 14, 1, false},
      {'A', 4, 2, true},    // blinking: drawn in the phase that shows its glyph
      {' ', 7, 12, false},  // a bright background, as iCE colours give
  };
  const CellPicture picture(CellGrid(3, cells), tinyGlyphs(), CellSpacing::fontWidth);
  EXPECT_EQ(picture.width(), 24);
  EXPECT_EQ(picture.height(), 2);
  EXPECT_EQ(row(picture, 0), (Pixels{14, 1, 1, 1, 1,  1,  1,  14, 4,  2,  2,  2,
                                     2,  2, 2, 4, 12, 12, 12, 12, 12, 12, 12, 12}));
  EXPECT_EQ(row(picture, 1), (Pixels{1, 14, 14, 14, 14, 14, 14, 1,  2,  4,  4,  4,
                                     4, 4,  4,  2,  12, 12, 12, 12, 12, 12, 12, 12}));
}

TEST(CellPicture, RowsOfCellsStackDownThePicture) {
  const std::vector<Cell> cells = {{0xC4, 15, 0, false}, {' ', 7, 3, false}};
  const CellPicture picture(CellGrid(1, cells), tinyGlyphs(), CellSpacing::fontWidth);
  EXPECT_EQ(picture.height(), 4);
  EXPECT_EQ(row(picture, 0), Pixels(8, 0));
  EXPECT_EQ(row(picture, 1), Pixels(8, 15));
  EXPECT_EQ(row(picture, 2), Pixels(8, 3));
  EXPECT_EQ(row(picture, 3), Pixels(8, 3));
}

TEST(CellPicture, NineDotCellsExtendOnlyLineAndBlockGlyphs) {
  const std::vector<Cell> cells = {
      {0xC4, 15, 0, false},  // ─ : its line runs on into the ninth column
      {0xDB, 15, 0, false},  // █
      {0xB3, 15, 0, false},  // │ at the right edge: outside the range, the ninth is paper
      {'A', 15, 0, false},
  };
  const CellPicture picture(CellGrid(4, cells), tinyGlyphs(), CellSpacing::nineDots);
  EXPECT_EQ(picture.cellWidth(), 9);
  EXPECT_EQ(picture.width(), 36);
  const Pixels bottom = row(picture, 1);
  const auto ninth = [&](int cell) { return bottom[static_cast<std::size_t>(cell * 9 + 8)]; };
  EXPECT_EQ(ninth(0), 15);
  EXPECT_EQ(ninth(1), 15);
  EXPECT_EQ(ninth(2), 0);
  EXPECT_EQ(row(picture, 0)[3 * 9 + 8], 0);  // 'A' has ink in its last column, yet no ninth
  EXPECT_EQ(row(picture, 0)[0 * 9 + 8], 0);  // the top row of ─ is empty, so is its ninth
}

// The VGA font's every glyph, in colours of an art's own palette as well as the VGA's: each
// pixel is ink where the font's glyph has it, paper elsewhere.
TEST(CellPicture, EveryGlyphOfTheVgaFontPixelForPixel) {
  const Cp437Glyphs glyphs = loadPictureGlyphs(std::nullopt);
  ASSERT_EQ(glyphs.width(), 8);
  for (const auto& [ink, paper] :
       {std::pair<std::uint8_t, std::uint8_t>{15, 0}, {1, 14}, {255, 200}, {0, 255}}) {
    std::vector<Cell> cells;
    for (int glyph = 0; glyph < 256; ++glyph)
      cells.push_back({static_cast<std::uint8_t>(glyph), ink, paper, false});
    const CellPicture picture(CellGrid(256, cells), glyphs, CellSpacing::fontWidth);
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y) {
      const Pixels pixels = row(picture, y);
      for (int x = 0; x < picture.width(); ++x) {
        const bool inked = glyphs.ink(static_cast<std::uint8_t>(x / 8), x % 8, y);
        wrong += pixels[static_cast<std::size_t>(x)] == (inked ? ink : paper) ? 0 : 1;
      }
    }
    EXPECT_EQ(wrong, 0) << int{ink} << " on " << int{paper};
  }
}

// Every glyph in every colour pair once, through libpng and back.
std::vector<Cell> everyGlyphAndColour() {
  std::vector<Cell> cells;
  for (int i = 0; i < 256 * 2; ++i)
    cells.push_back({static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i % 16),
                     static_cast<std::uint8_t>((i / 16 + i) % 16), i % 7 == 0});
  return cells;
}

std::string writtenPng(const CellPicture& picture, const ColourTable& colours) {
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
  writePng(file.get(), picture, colours);
  return testing::contentsFromStart(file.get());
}

void expectSamePixels(const CellPicture& picture, const std::optional<testing::PngImage>& png,
                      const ColourTable& colours) {
  ASSERT_TRUE(png) << "libpng cannot read it";
  ASSERT_EQ(png->width(), picture.width());
  ASSERT_EQ(png->height(), picture.height());
  int wrong = 0;
  for (int y = 0; y < picture.height(); ++y) {
    const Pixels expected = row(picture, y);
    for (int x = 0; x < picture.width(); ++x)
      wrong += png->at(x, y) == colours.rgb(expected[static_cast<std::size_t>(x)]) ? 0 : 1;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PngWriter, RoundTripThroughLibpng) {
  const PsfFont font = parse(testing::cp437StripeFont());
  const Cp437Glyphs glyphs(font);
  const std::vector<Cell> cells = everyGlyphAndColour();
  for (const CellSpacing spacing : {CellSpacing::fontWidth, CellSpacing::nineDots}) {
    SCOPED_TRACE(spacing == CellSpacing::nineDots ? "9 dots" : "8 dots");
    const CellPicture picture(CellGrid(64, cells), glyphs, spacing);
    const auto png = testing::PngImage::decode(writtenPng(picture, ColourTable{}));
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->indexed());
    EXPECT_EQ(png->paletteEntries(), 16);
    expectSamePixels(picture, png, ColourTable{});
  }
}

// A palette of the art's own: 16 colours, or as many as TundraDraw's 24-bit colours
// number, each cell in exactly its colours.
TEST(PngWriter, TheArtsOwnPaletteIsWritten) {
  const PsfFont font = parse(testing::cp437StripeFont());
  const Cp437Glyphs glyphs(font);
  for (const int count : {16, 17, 200, 255}) {
    SCOPED_TRACE(count);
    std::vector<Rgb> palette;
    for (int i = 0; i < count; ++i)
      palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 0x42});
    std::vector<Cell> cells = everyGlyphAndColour();
    cells.resize(160);
    // The highest number as a foreground, and as the background of the last cell.
    cells[3].foreground = static_cast<std::uint8_t>(count - 1);
    cells[159] = {' ', 0, static_cast<std::uint8_t>(count - 1), false};
    const CellPicture picture(CellGrid(80, cells), glyphs, CellSpacing::fontWidth);
    EXPECT_EQ(picture.colourCount(), count);
    const ColourTable colours(palette);
    const auto png = testing::PngImage::decode(writtenPng(picture, colours));
    expectSamePixels(picture, png, colours);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->paletteEntries(), count);
    EXPECT_EQ(png->at(picture.width() - 1, picture.height() - 1), palette.back());
  }
}

TEST(PngWriter, FailuresAreReported) {
  const std::vector<Cell> cells(80);
  const CellPicture picture(CellGrid(80, cells), tinyGlyphs(), CellSpacing::fontWidth);
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> full(std::fopen("/dev/full", "wb"),
                                                                &std::fclose);
  ASSERT_TRUE(full);
  EXPECT_THROW(writePng(full.get(), picture), PngFailure);

  const CellPicture empty(CellGrid(), tinyGlyphs(), CellSpacing::fontWidth);
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
  EXPECT_THROW(writePng(file.get(), empty), PngFailure);
}

}  // namespace
}  // namespace meriskad
