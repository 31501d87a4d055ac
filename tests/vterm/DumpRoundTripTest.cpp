// The text dump through an independent terminal: what it shows is the picture, glyph
// for glyph and, with colours, colour for colour.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>

#include "art/ArtLoader.hpp"
#include "console/Cp437.hpp"
#include "export/ArtPicture.hpp"
#include "export/CellPicture.hpp"
#include "export/Cp437Glyphs.hpp"
#include "export/PngWriter.hpp"
#include "formats/ImageReaders.hpp"
#include "tests/support/FontFixtures.hpp"
#include "tests/support/PngImage.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/unit/formats/FormatFixtures.hpp"
#include "tests/vterm/DumpScreen.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad::test {
namespace {

// Every glyph several times over in random colours, with rows that end in blanks on
// black, in blanks on colour and rows with nothing at all.
std::vector<Cell> testPicture(int rows) {
  std::mt19937 rng(1994);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  std::vector<Cell> cells;
  for (int i = 0; i < rows * kScreenColumns; ++i)
    cells.push_back({static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(pick(0, 15)),
                     static_cast<std::uint8_t>(pick(0, 7)), pick(0, 5) == 0});
  const auto blankFrom = [&](int row, int column, std::uint8_t background) {
    for (int c = column; c <= kScreenColumns; ++c)
      cells[static_cast<std::size_t>((row - 1) * kScreenColumns + c - 1)] = {' ', 7, background,
                                                                             false};
  };
  blankFrom(2, 40, 0);
  blankFrom(3, 70, 1);
  blankFrom(3, 75, 0);
  if (rows >= 5) blankFrom(5, 1, 0);
  blankFrom(rows, 1, 0);
  return cells;
}

TEST(DumpRoundTrip, TerminalShowsThePictureInEveryColourMode) {
  const int rows = 12;
  const std::vector<Cell> cells = testPicture(rows);
  const CellGrid grid(kScreenColumns, cells);
  for (const DumpColours colours :
       {DumpColours::none, DumpColours::sixteen, DumpColours::trueColour}) {
    SCOPED_TRACE(static_cast<int>(colours));
    EXPECT_TRUE(dumpShowsGrid(dumpText(grid, colours), grid, colours));
  }
}

TEST(DumpRoundTrip, TheCheckSeesAWrongCell) {
  const std::vector<Cell> cells = testPicture(4);
  std::vector<Cell> changed = cells;
  changed[85].background = static_cast<std::uint8_t>((changed[85].background + 1) % 8);
  changed[85].glyph = 'x';
  EXPECT_FALSE(dumpShowsGrid(dumpText(CellGrid(kScreenColumns, changed), DumpColours::sixteen),
                             CellGrid(kScreenColumns, cells), DumpColours::sixteen));
}

// Pictures with colours of their own: an XBin palette, and TundraDraw's 24-bit colours
// numbered past the 16. The terminal shows the exact colours in 24-bit colour and the
// nearest of the VGA's in 16; the VGA's colours in their place would be caught.
TEST(DumpRoundTrip, ThePicturesOwnColours) {
  std::vector<Rgb> own;
  for (int i = 0; i < 16; ++i)
    own.push_back(
        {static_cast<std::uint8_t>(255 - i * 16), static_cast<std::uint8_t>(i * 12), 0x81});
  fixtures::TundraWriter tundra;
  for (int i = 0; i < 60; ++i)
    tundra.both(static_cast<char>('a' + i % 26),
                Rgb{static_cast<std::uint8_t>(i * 4), 0x33, static_cast<std::uint8_t>(i)},
                Rgb{0x10, static_cast<std::uint8_t>(255 - i * 3), 0x77});
  const TextImage xbin = readXBin(fixtures::xbinFile(
      fixtures::samplePicture(), fixtures::XBinOptions::plain().withPalette(own)));
  const TextImage tnd = readTundraDraw(tundra.bytes, 80);
  ASSERT_GT(tnd.palette.size(), 100U);
  for (const TextImage* image : {&xbin, &tnd}) {
    SCOPED_TRACE(image == &xbin ? "XBin" : "TundraDraw");
    const ArtPicture art(*image,
                         DeviceModes{.ice = image->iceColours ? IceColours::on : IceColours::off});
    const CellGrid picture = art.rows();
    for (const DumpColours colours : {DumpColours::sixteen, DumpColours::trueColour}) {
      SCOPED_TRACE(static_cast<int>(colours));
      const std::string dump = dumpText(picture, colours, art.colours());
      EXPECT_TRUE(dumpShowsGrid(dump, picture, colours, art.colours()));
      EXPECT_FALSE(dumpShowsGrid(dumpText(picture, colours), picture, colours, art.colours()));
    }
    // The first cell's background, as the file gives it.
    VtermScreen term(picture.rows() + 1, picture.columns());
    std::string lines = dumpText(picture, DumpColours::trueColour, art.colours());
    for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 2))
      lines.insert(at, 1, '\r');
    term.feed(lines);
    const TermColour first = term.cellBackground(1, 1);
    EXPECT_EQ(first.kind, TermColour::Kind::rgb);
    EXPECT_EQ(first.rgb, image->palette[image->cells[0].background]);
  }
  EXPECT_EQ(tnd.palette[tnd.cells[0].background], (Rgb{0x10, 0xFF, 0x77}));
}

// Every file of the corpus, dumped in each colour mode, shows its whole picture.
// An XBin whose palette makes colour 0 white, as dZ-taos1.xb's does, with rows that end
// in blanks on it: through a terminal the dump shows every cell in the colours its PNG
// draws it in, the white ones included, not the terminal's own background.
TEST(DumpRoundTrip, AFilesOwnColourZeroShowsAsItsPngDrawsIt) {
  std::vector<Rgb> own(kVgaPalette.begin(), kVgaPalette.end());
  std::swap(own[0], own[15]);  // 0 white, 15 black
  fixtures::RawPicture raw{80, {}};
  for (int i = 0; i < 80 * 4; ++i) {
    const int column = i % 80, row = i / 80;
    const bool blank = column >= 20 + row * 15;  // each row ends in blanks on colour 0
    raw.cells.push_back({static_cast<std::uint8_t>(blank ? ' ' : 0xB0 + i % 40),
                         static_cast<std::uint8_t>(blank ? 0x07 : (i % 7 + 1) << 4 | i % 16)});
  }
  const TextImage image =
      readXBin(fixtures::xbinFile(raw, fixtures::XBinOptions::plain().withPalette(own)));
  const ArtPicture art(image,
                       DeviceModes{.ice = image.iceColours ? IceColours::on : IceColours::off});
  const CellGrid grid = art.rows();
  ASSERT_EQ(grid.rows(), 4);

  const std::string fontBytes = meriskad::testing::cp437StripeFont();
  const Cp437Glyphs glyphs(PsfFont::parse(
      std::span(reinterpret_cast<const std::uint8_t*>(fontBytes.data()), fontBytes.size())));
  meriskad::testing::TempDirectory dir;
  const std::filesystem::path pngPath = dir.path() / "art.png";
  std::FILE* file = std::fopen(pngPath.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  writePng(file, CellPicture(grid, glyphs, CellSpacing::fontWidth), art.colours());
  std::fclose(file);
  const auto png = meriskad::testing::PngImage::read(pngPath);
  ASSERT_TRUE(png);

  std::string lines = dumpText(grid, DumpColours::trueColour, art.colours());
  for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 2))
    lines.insert(at, 1, '\r');
  VtermScreen term(grid.rows() + 1, grid.columns());
  term.feed(lines);
  int whiteCells = 0;
  for (int row = 1; row <= grid.rows(); ++row) {
    for (int column = 1; column <= grid.columns(); ++column) {
      SCOPED_TRACE(::testing::Message() << row << "," << column);
      const Cell& cell = grid.at(row, column);
      const int left = (column - 1) * glyphs.width(), top = (row - 1) * glyphs.height();
      std::optional<Rgb> ink, ground;
      for (int y = 0; y < glyphs.height(); ++y)
        for (int x = 0; x < glyphs.width(); ++x)
          (glyphs.ink(cell.glyph, x, y) ? ink : ground) = png->at(left + x, top + y);
      ASSERT_TRUE(ground);
      const TermColour background = term.cellBackground(row, column);
      ASSERT_EQ(background.kind, TermColour::Kind::rgb);
      EXPECT_EQ(background.rgb, *ground);
      if (ink) {
        EXPECT_EQ(term.cellForeground(row, column).rgb, *ink);
      }
      EXPECT_EQ(term.cellText(row, column), cp437ToUtf8(cell.glyph));
      whiteCells += *ground == Rgb{255, 255, 255} ? 1 : 0;
    }
  }
  EXPECT_EQ(whiteCells, 60 + 45 + 30 + 15);  // the blanks that end the rows
}

TEST(DumpRoundTrip, EveryCorpusFileShowsItsPicture) {
  namespace fs = std::filesystem;
  const fs::path corpus = MERISKAD_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.ends_with(".png") || name.ends_with(".tsv")) continue;
    SCOPED_TRACE(entry.path().string());
    RecordTable table;
    try {
      loadArtFile(table, entry.path().string());
    } catch (const LoadFailure&) {
      continue;  // files the viewer refuses, as an empty one
    }
    const ArtPicture art(table);
    const CellGrid picture = art.rows();
    for (const DumpColours colours :
         {DumpColours::none, DumpColours::sixteen, DumpColours::trueColour})
      ASSERT_TRUE(dumpShowsGrid(dumpText(picture, colours), picture, colours))
          << "colours " << static_cast<int>(colours);
    ++files;
  }
  EXPECT_GT(files, 50);
}

}  // namespace
}  // namespace meriskad::test
