// The image readers: each fixture is a picture stated as cells, written in the format by
// the generator, read back and compared with its golden picture text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "art/ArtLoader.hpp"
#include "console/Console.hpp"
#include "formats/ArtFormat.hpp"
#include "formats/FormatError.hpp"
#include "formats/ImageReaders.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/unit/formats/FormatFixtures.hpp"

namespace meriskad {
namespace {

using namespace fixtures;
namespace fs = std::filesystem;

// Each channel is a multiple of 4, so writing it in six bits loses nothing; what changes on
// reading back is only the widening, as in 252 becoming 255. It is defined ahead of the tests and
// helpers that use it because it is filled at start-up.
const std::vector<Rgb> kOwnPalette = [] {
  std::vector<Rgb> palette;
  for (std::uint8_t i = 0; i < 16; ++i)
    palette.push_back(Rgb{static_cast<std::uint8_t>(i * 16 + 12),
                          static_cast<std::uint8_t>(252 - i * 16),
                          static_cast<std::uint8_t>(i * 4 * 4)});
  return palette;
}();

// What a palette written as 6-bit values reads back as.
std::vector<Rgb> asSixBits(const std::vector<Rgb>& palette) {
  std::vector<Rgb> result;
  for (const Rgb& c : palette) {
    const auto widen = [](std::uint8_t v) {
      const auto six = static_cast<std::uint8_t>(v >> 2);
      // The top two of the six bits are repeated at the bottom so that the range reaches both
      // ends: 63 gives 252 | 3 = 255, and 0 stays 0.
      return static_cast<std::uint8_t>((six << 2) | (six >> 4));
    };
    result.push_back({widen(c.r), widen(c.g), widen(c.b)});
  }
  return result;
}

RawPicture tinyPicture() {
  // "Hi" in yellow on blue, then a blinking red ☺ on grey, and a bright-background block.
  return RawPicture{
      3, {{'H', 0x1E}, {'i', 0x1E}, {0x01, 0xF4}, {0xDB, 0x0A}, {0xB0, 0x47}, {' ', 0x07}}};
}

// An attribute holds the foreground in its low four bits and the background above: 0x1E is 14 on
// 1. The top bit is the one in dispute. 0xF4 reads as 4 on 7 blinking here, and as 4 on 15 when
// the last argument asks for bright backgrounds.
TEST(BinaryText, ReadsPairsRowByRowWithBlinkOrBrightBackground) {
  const std::string bin = binBytes(tinyPicture());
  EXPECT_EQ(pictureText(readBinaryText(bin, 3, false)),
            "Hi☺|\n"
            "█░ |\n"
            "r1 2:14/1 1:4/7*\n"
            "r2 1:10/0 1:7/4 1:7/0\n");
  EXPECT_EQ(pictureText(readBinaryText(bin, 3, true)),
            "Hi☺|\n"
            "█░ |\n"
            "r1 2:14/1 1:4/15\n"
            "r2 1:10/0 1:7/4 1:7/0\n");
}

TEST(BinaryText, PadsAShortLastRowAndDropsAnOddByte) {
  // Five bytes make two cells and a half. The letters' own codes serve as attributes: 'a' is 0x61,
  // so 1 on 6. The third column is filled with a space in 7 on 0, and the lone C is not drawn.
  const TextImage image = readBinaryText(std::string("AaBb") + "C", 3, false);
  EXPECT_EQ(pictureText(image), "AB |\nr1 1:1/6 1:2/6 1:7/0\n");
}

// A single byte is only half a cell, so it counts as nothing to draw, just like empty input. A
// width of 0 is refused even with a whole cell present.
TEST(BinaryText, NothingToDrawIsAFormatError) {
  EXPECT_THROW(readBinaryText("", 80, false), FormatError);
  EXPECT_THROW(readBinaryText("A", 80, false), FormatError);
  EXPECT_THROW(readBinaryText("Aa", 0, false), FormatError);
}

// ansilove's cell grid of bs-alove.ans is a BIN of 80 columns: read as one, it must give
// the very cells the console draws from the ANSI twin.
TEST(BinaryText, BsAloveBinHasTheCellsOfItsAnsiTwin) {
  const fs::path reference = fs::path(MERISKAD_CORPUS_DIR) / "reference/ansilove";
  // The corpus may be absent from a checkout, and then the test is skipped rather than failed.
  if (!fs::is_directory(reference)) GTEST_SKIP() << "no corpus at " << reference;
  std::ifstream in(reference / "bs-alove.bin", std::ios::binary);
  const std::string bin{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const TextImage image = readBinaryText(bin, 80, false);
  ASSERT_EQ(image.height, 59);

  RecordTable table;
  loadArtFile(table, (reference / "bs-alove.ans").string());
  testing::SimulatedPlatform platform;
  Console console(platform);
  PaceValue pace(PaceValue::kFastest);
  ASSERT_EQ(replayArt(console, table, pace), PassOutcome::completed);
  const Canvas& canvas = console.canvas();
  constexpr int kFirstCanvasRow = 2;  // the ANSI replay starts below its CR LF
  int wrong = 0;
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < 80; ++column) {
      // Image rows count from 0 and canvas rows from 1, so image row 0 is compared with canvas row
      // 2 and the last, 58, with row 60.
      Cell drawn = canvas.row(kFirstCanvasRow + row)[static_cast<std::size_t>(column)];
      if (drawn.glyph == 0) drawn.glyph = ' ';  // the grid has a NUL of the art as a space
      // `wrong` goes up only on a mismatch, as the left side is tested first. It counts them all,
      // but only the first five are reported one by one.
      if (!(drawn == image.at(row, column)) && wrong++ < 5)
        ADD_FAILURE() << "row " << row + 1 << " column " << column + 1;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The sample makes the packer use three run kinds: row 0 is one repeated cell (0xC7), row 1 shares
// an attribute (0x87), and rows 2 and 3 share a glyph. That last run has 16 cells (0x4F) and
// crosses the end of a row, so the reader must not stop a run there.
TEST(XBin, CompressedAndPlainGiveTheSamePicture) {
  const RawPicture picture = samplePicture(8, 4);
  const TextImage plain = readXBin(xbinFile(picture));
  const TextImage packed = readXBin(xbinFile(picture, XBinOptions::plain().packed()));
  EXPECT_EQ(plain.width, 8);
  EXPECT_EQ(plain.height, 4);
  EXPECT_EQ(pictureText(plain), pictureText(packed));
  EXPECT_EQ(plain.cells, packed.cells);
  EXPECT_EQ(plain.cells, readBinaryText(binBytes(picture), 8, false).cells);
}

TEST(XBin, KeepsItsPaletteFontAndFlags) {
  const RawPicture picture = tinyPicture();
  const TextImage image = readXBin(
      xbinFile(picture, XBinOptions::plain().withPalette(kOwnPalette).withFont(8).withNonBlink()));
  EXPECT_EQ(image.palette, asSixBits(kOwnPalette));
  // Green of entry 1 is written from 236 as 59 and comes back as 239, so a reader that only
  // shifted the value left would fail here.
  EXPECT_EQ(image.palette[1].g, asSixBits(kOwnPalette)[1].g);
  ASSERT_TRUE(image.font.has_value());
  EXPECT_EQ(image.font->height, 8);
  EXPECT_EQ(image.font->bitmap, numberedFont(8, 256));
  EXPECT_TRUE(image.iceColours);
  EXPECT_EQ(image.at(0, 2).background, 15);
  EXPECT_FALSE(image.fiveTwelveCharacters);

  // Without the optional blocks the reader falls back to the VGA palette and no font, and the same
  // 0xF4 that gave background 15 above now blinks.
  const TextImage plain = readXBin(xbinFile(picture));
  EXPECT_EQ(plain.palette, vgaPalette());
  EXPECT_FALSE(plain.font.has_value());
  EXPECT_FALSE(plain.iceColours);
  EXPECT_TRUE(plain.at(0, 2).blink);
}

// 255 is stored as 63, and a bare shift back would give 252, a slightly grey white.
TEST(XBin, SixBitWhiteIsFullWhite) {
  const TextImage image = readXBin(xbinFile(
      tinyPicture(), XBinOptions::plain().withPalette(std::vector<Rgb>(16, Rgb{255, 255, 255}))));
  EXPECT_EQ(image.palette[7], (Rgb{255, 255, 255}));
}

TEST(XBin, FiveTwelveCharacterModeKeepsBothFontHalvesAndEightForegrounds) {
  const TextImage image = readXBin(
      xbinFile(tinyPicture(), XBinOptions::plain().withFont(16).packed().withFiveTwelve()));
  EXPECT_TRUE(image.fiveTwelveCharacters);
  ASSERT_TRUE(image.font.has_value());
  EXPECT_EQ(image.font->glyphs, 512);
  EXPECT_EQ(image.font->bitmap.size(), 512U * 16);
  // 0x1E has foreground 14, which is 8 + 6; with the 8 taken for the font, 6 remains.
  EXPECT_EQ(image.at(0, 0).foreground, 6);  // yellow's bright bit chose the font half
}

// `name` becomes part of a test's name, so it must be unique and made of letters, digits or
// underscores. `bytes` is a string with its own length because the files contain zero bytes.
struct MalformedCase {
  const char* name;
  std::string bytes;
};

std::vector<MalformedCase> malformedXBins() {
  const RawPicture picture = samplePicture(8, 2);
  const std::string whole =
      xbinFile(picture, XBinOptions::plain().withPalette(kOwnPalette).withFont(16));
  // Six cells in a picture of two.
  const std::string overflowingRun =
      xbinFile(RawPicture{2, {}}, XBinOptions::plain().packed().claimingSize(2, 1)) +
      "\xC5"
      "x\x07";
  // The cuts follow the layout of `whole`: 11 bytes of header, 48 of palette, 4096 of font, then
  // the cells. Each one ends inside a different block. CompressedCutShort keeps the header and
  // three bytes, exactly the first run of eight cells, so the data stops cleanly between runs with
  // half of the 16 cells missing. The size cases change only the header's claim and leave the
  // cells as they were.
  return {
      {"Empty", ""},
      {"NotXBin", "XBIN!" + whole.substr(5)},
      {"HeaderCutShort", whole.substr(0, 8)},
      {"PaletteCutShort", whole.substr(0, 11 + 20)},
      {"FontCutShort", whole.substr(0, 11 + 48 + 100)},
      {"CellsCutShort", whole.substr(0, whole.size() - 3)},
      {"WidthZero", xbinFile(picture, XBinOptions::plain().claimingSize(0, 2))},
      {"HeightZero", xbinFile(picture, XBinOptions::plain().claimingSize(8, 0))},
      {"Height65535", xbinFile(picture, XBinOptions::plain().claimingSize(8, 65535))},
      {"Width65535", xbinFile(picture, XBinOptions::plain().claimingSize(65535, 2))},
      {"RunPastThePicture", overflowingRun},
      {"CompressedCutShort", xbinFile(picture, XBinOptions::plain().packed()).substr(0, 14)},
      {"FontOfHeightZero",
       [&] {
         std::string bytes = xbinFile(picture, XBinOptions::plain().withFont(16));
         // Byte 9 is the font height, after five bytes of signature and two each of width and
         // height. The font flag stays set, so the file promises a font with no rows.
         bytes[9] = 0;
         return bytes;
       }()},
  };
}

class MalformedXBin : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedXBin, IsAFormatError) {
  EXPECT_THROW(readXBin(GetParam().bytes), FormatError);
}

// The case names replace the default numbers, so a failure names the malformed file, as in
// RunPastThePicture.
INSTANTIATE_TEST_SUITE_P(, MalformedXBin, ::testing::ValuesIn(malformedXBins()),
                         [](const auto& param) { return std::string(param.param.name); });

// The text colours are scattered among the 64 stored registers, colour 6 in 20 and colours 8 to 15
// in 56 to 63. The fixture fills the other registers with a colour that is not in this palette, so
// taking the first 16 in order would fail. The file states no size: 160 cells at 80 to a row give
// the height of 2.
TEST(ArtWorx, TakesTheTextColoursRegistersFontAndEightyColumns) {
  RawPicture picture = samplePicture(80, 2);
  const TextImage image = readArtWorx(adfFile(picture, kOwnPalette));
  EXPECT_EQ(image.width, 80);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.palette, asSixBits(kOwnPalette));
  ASSERT_TRUE(image.font.has_value());
  EXPECT_EQ(image.font->bitmap, numberedFont(16, 256));
  EXPECT_TRUE(image.iceColours);
  EXPECT_EQ(image.cells, readBinaryText(binBytes(picture), 80, true).cells);
}

TEST(ArtWorx, CutShortBeforeItsCellsIsAFormatError) {
  const std::string adf = adfFile(samplePicture(80, 1), kOwnPalette);
  // One version byte, 64 colours of three bytes and the font: the cut falls exactly where the
  // first cell would be. The next one falls inside the palette.
  EXPECT_THROW(readArtWorx(adf.substr(0, 1 + 192 + 4096)), FormatError);
  EXPECT_THROW(readArtWorx(adf.substr(0, 100)), FormatError);
  EXPECT_THROW(readArtWorx(""), FormatError);
}

// Row 0, eight equal cells, is the only stretch long enough for the writer to code as a run. The
// width comes from the inclusive bounds, so 0 to 7 gives 8.
TEST(IceDraw, RunsAndPlainCellsGiveTheSamePictureWithItsOwnPalette) {
  RawPicture picture = samplePicture(8, 3);
  const TextImage packed = readIceDraw(idfFile(picture, kOwnPalette));
  const TextImage plain = readIceDraw(idfFile(picture, kOwnPalette, false));
  EXPECT_EQ(packed.width, 8);
  EXPECT_EQ(packed.height, 3);
  EXPECT_EQ(packed.cells, plain.cells);
  EXPECT_EQ(packed.cells, readBinaryText(binBytes(picture), 8, true).cells);
  EXPECT_EQ(packed.palette, asSixBits(kOwnPalette));
  ASSERT_TRUE(packed.font.has_value());
  EXPECT_EQ(packed.font->bitmap, numberedFont(16, 256));
}

// A byte too many after the cells is half a cell, dropped as BIN drops it, whether it ends
// plain cells or a run's mark.
TEST(IceDraw, AnOddByteAfterTheCellsIsDropped) {
  RawPicture picture = samplePicture(8, 2);
  for (const bool packed : {true, false}) {
    const std::string idf = idfFile(picture, kOwnPalette, packed);
    // The font and the palette are the last 4144 bytes of the file, so the extra bytes go in just
    // ahead of them. If the reader let those bytes shift the blocks behind, the palette check
    // below would fail.
    const std::size_t cellsEnd = idf.size() - 4096 - 48;
    // The second extra is a run's mark, 1 as two bytes, with half of its count. Its length is
    // given because the zero byte would otherwise end the view early.
    for (const std::string_view extra :
         {std::string_view("\x07"), std::string_view("\x01\x00\x05", 3)}) {
      const std::string odd = idf.substr(0, cellsEnd) + std::string(extra) + idf.substr(cellsEnd);
      const TextImage image = readIceDraw(odd);
      EXPECT_EQ(image.cells, readIceDraw(idf).cells) << packed << " " << extra.size();
      EXPECT_EQ(image.palette, asSixBits(kOwnPalette));
    }
  }
}

TEST(IceDraw, MalformedFilesAreFormatErrors) {
  const std::string idf = idfFile(samplePicture(8, 2), kOwnPalette);
  // One byte short of the header, font and palette together, so the fixed blocks cannot all fit.
  EXPECT_THROW(readIceDraw(idf.substr(0, 12 + 4096 + 47)), FormatError);
  std::string badHeader = idf;
  badHeader[1] = '2';
  EXPECT_THROW(readIceDraw(badHeader), FormatError);
  // Here all the fixed blocks are whole, but the font follows the header directly and no cells are
  // left.
  std::string noCells = idf.substr(0, 12) + idf.substr(idf.size() - 4096 - 48);
  EXPECT_THROW(readIceDraw(noCells), FormatError);
  std::string backwards = idf;
  // Byte 4 is the low byte of the left bound, after the four bytes of signature; the right bound
  // is 7.
  backwards[4] = 9;  // left beyond right
  EXPECT_THROW(readIceDraw(backwards), FormatError);
}

// Runs of 65535 cells, over and over: the picture stops growing at its cap and the
// reading ends at once instead of counting through every run.
TEST(IceDraw, EndlessRunsStopAtTheLargestPicture) {
  // The literal is split because a hex escape takes every hex digit that follows, so the 1 would
  // be read as part of it.
  std::string idf =
      "\x04"
      "1.4";
  put16(idf, 0);
  put16(idf, 0);
  put16(idf, 79);
  // The bounds claim a single row, yet the picture is expected to grow to the cap, so the height
  // has to come from the cells.
  put16(idf, 0);
  // 600,000 bytes of runs stand for more than 6.5 billion cells, which is why the reader has to
  // stop at the cap.
  for (int i = 0; i < 100000; ++i) {
    put16(idf, 1);
    put16(idf, 65535);
    idf += "\xB2\x1F";
  }
  idf += numberedFont(16, 256) + sixBitPalette(kOwnPalette);
  const TextImage image = readIceDraw(idf);
  // Dividing and multiplying by 80 rounds the cap down to whole rows; a cap of 1000 would give
  // 960.
  EXPECT_EQ(image.cells.size(), kMaxImageCells / 80 * 80);
}

// Colours the palette already has keep their number, so VGA blue stays 1, while new ones are added
// from 16 in order of use: orange 16, teal 17. A command changes only the colours it names, so 'd'
// keeps the orange foreground and the Z after the move is still 17 on 1. Cells jumped over are
// spaces in 7 on 0.
TEST(TundraDraw, NumbersItsColoursAndPlacesItsCells) {
  const Rgb orange{0xFF, 0x80, 0x00}, teal{0x00, 0x80, 0x80};
  const Rgb vgaBlue = kVgaPalette[1];
  TundraWriter tnd;
  tnd.text("ab")
      .foreground('c', orange)
      .background('d', teal)
      .both('e', teal, vgaBlue)
      .at(1, 2)
      .text("Z");
  const TextImage image = readTundraDraw(tnd.bytes, 6);
  EXPECT_EQ(pictureText(image),
            "abcde |\n"
            "  Z   |\n"
            "r1 2:7/0 1:16/0 1:16/17 1:17/1 1:7/0\n"
            "r2 2:7/0 1:17/1 3:7/0\n");
  ASSERT_EQ(image.palette.size(), 18U);
  EXPECT_EQ(image.palette[16], orange);
  EXPECT_EQ(image.palette[17], teal);
  EXPECT_TRUE(image.iceColours);
}

TEST(TundraDraw, WrapsAtItsWidth) {
  TundraWriter tnd;
  tnd.text("abcdefg");
  const TextImage image = readTundraDraw(tnd.bytes, 3);
  EXPECT_EQ(image.height, 3);
  // The first 14 characters are the three rows of glyphs; the colour runs after them are left out
  // of the comparison.
  EXPECT_EQ(pictureText(image).substr(0, 14), "abc|\ndef|\ng  |");
}

TEST(TundraDraw, MoreThan255ColoursShareTheNearestNumbers) {
  TundraWriter tnd;
  // The red and green steps make all 600 colours different, and with the 16 VGA ones they would
  // need 616 entries. The palette has to stop at 255, and later colours must make do with an entry
  // it has.
  for (int i = 0; i < 600; ++i)
    tnd.foreground(
        'x', Rgb{static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i / 256 * 100), 7});
  const TextImage image = readTundraDraw(tnd.bytes, 80);
  EXPECT_EQ(image.palette.size(), 255U);
  for (const Cell& cell : image.cells)
    EXPECT_LT(cell.foreground, 256);
}

TEST(TundraDraw, MalformedFilesAreFormatErrors) {
  TundraWriter cut;
  cut.foreground('c', Rgb{1, 2, 3});
  // The command takes six bytes, so dropping two ends the file inside its colour.
  EXPECT_THROW(readTundraDraw(cut.bytes.substr(0, cut.bytes.size() - 2), 80), FormatError);
  TundraWriter farAway;
  farAway.at(0xFFFFFFFF, 0).text("x");
  EXPECT_THROW(readTundraDraw(farAway.bytes, 80), FormatError);
  TundraWriter offTheSide;
  // Columns count from 0, so 80 is the first one outside a width of 80.
  offTheSide.at(0, 80).text("x");
  EXPECT_THROW(readTundraDraw(offTheSide.bytes, 80), FormatError);
  // A complete header with no commands draws nothing, which is an error too. The next header lacks
  // its last character, and the last file is sound but is read at width 0.
  EXPECT_THROW(readTundraDraw("\x18TUNDRA24", 80), FormatError);
  EXPECT_THROW(readTundraDraw("\x18TUNDRA2", 80), FormatError);
  EXPECT_THROW(readTundraDraw("\x18TUNDRA24x", 0), FormatError);
}

}  // namespace
}  // namespace meriskad
