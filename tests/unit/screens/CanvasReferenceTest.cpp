// The canvas a whole replay leaves, for corpus art that other programs have drawn as
// one tall picture: every cell must show the picture's colours, and every glyph the
// same pixels wherever it occurs, row for row over the whole height; the ansilove cell
// grid is compared cell by cell. Any row lost in scrolling, or the key help on row 25
// taken into the picture, shifts or spoils whole rows.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "console/CellAppearance.hpp"
#include "console/Console.hpp"
#include "console/VgaPalette.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/PngImage.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad {
namespace {

namespace fs = std::filesystem;
using testing::PngImage;
using testing::SimulatedPlatform;

const fs::path kReference = fs::path(MERISKAD_CORPUS_DIR) / "reference";

#define SKIP_WITHOUT_REFERENCE() \
  if (!fs::is_directory(kReference)) GTEST_SKIP() << "no corpus at " << kReference

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The canvas as a whole replay of the art leaves it, at the fastest pace, with the modes
// the viewer takes from the file: iCE colours from its SAUCE record, its line-end rule.
Canvas replayedCanvas(const fs::path& art, DeviceModes* modesUsed = nullptr,
                      IceColours ice = IceColours::asRecorded) {
  RecordTable table;
  const ArtDetails details = loadArtFile(table, art.string());
  const DeviceModes modes = replayModesFor(details, ice);
  if (modesUsed) *modesUsed = modes;
  SimulatedPlatform platform;
  Console console(platform);
  PaceValue pace(PaceValue::kFastest);
  EXPECT_EQ(replayArt(console, table, pace, modes), PassOutcome::completed);
  return console.canvas();
}

bool isBlankRow(const Canvas::Row& row) {
  for (const Cell& cell : row)
    if (!showsBackgroundOnly(cell) || cell.background != 0) return false;
  return true;
}

struct PictureCase {
  const char* art;
  const char* picture;
  int cellHeight;              // the cells are 8 pixels wide
  int firstCanvasRow;          // where the picture's top row is: art that does not home the
                               // cursor begins below the replay's CR LF, on row 2
  bool iceColours;             // its record asks for bright backgrounds in place of blink
  bool lineFeedsOnly = false;  // its CRs were lost: each LF starts a line
};

void PrintTo(const PictureCase& c, std::ostream* out) {
  *out << c.art;
}

class CanvasAgainstPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(CanvasAgainstPicture, EveryCellShowsThePicturesColoursAndGlyphs) {
  SKIP_WITHOUT_REFERENCE();
  const PictureCase& c = GetParam();
  DeviceModes modes;
  const Canvas canvas = replayedCanvas(kReference / c.art, &modes);
  EXPECT_EQ(modes.iceColours(), c.iceColours);
  EXPECT_EQ(modes.lineFeedIsNewLine, c.lineFeedsOnly);
  const std::optional<PngImage> picture = PngImage::read(kReference / c.picture);
  ASSERT_TRUE(picture.has_value()) << c.picture;
  ASSERT_EQ(picture->width(), 8 * kScreenColumns);
  const int pictureRows = picture->height() / c.cellHeight;
  ASSERT_GE(canvas.rows(), c.firstCanvasRow + pictureRows - 1);

  // Each glyph's foreground pixels, as first seen: the same glyph must look the same
  // everywhere, so a wrong byte shows even without the font.
  std::map<std::uint8_t, std::vector<bool>> glyphPixels;
  int wrongCells = 0;
  std::ostringstream firstWrong;
  for (int row = 1; row <= pictureRows; ++row) {
    const Canvas::Row& cells = canvas.row(c.firstCanvasRow + row - 1);
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = cells[static_cast<std::size_t>(column - 1)];
      const int background = cell.background;
      const Rgb fore = kVgaPalette[cell.foreground];
      const Rgb back = kVgaPalette[static_cast<std::size_t>(background)];
      const bool onlyBackground = showsBackgroundOnly(cell) || fore == back;
      std::vector<bool> pixels;
      // With iCE colours nothing blinks, as nothing does in the picture.
      bool right = !(c.iceColours && cell.blink);
      for (int y = 0; y < c.cellHeight && right; ++y) {
        for (int x = 0; x < 8 && right; ++x) {
          const Rgb seen = picture->at((column - 1) * 8 + x, (row - 1) * c.cellHeight + y);
          const bool isFore = !onlyBackground && seen == fore;
          right = isFore || seen == back;
          if (cell.glyph == 0xDB && !onlyBackground) right = right && isFore;
          pixels.push_back(isFore);
        }
      }
      if (right && !onlyBackground) {
        const auto [known, fresh] = glyphPixels.emplace(cell.glyph, pixels);
        right = fresh || known->second == pixels;
      }
      if (!right && wrongCells++ == 0) {
        firstWrong << "row " << row << " column " << column << ": glyph " << int{cell.glyph} << ", "
                   << int{cell.foreground} << " on " << background;
      }
    }
  }
  EXPECT_EQ(wrongCells, 0) << c.art << ", first at " << firstWrong.str();
  // The picture is the whole canvas: nothing is drawn above or below it.
  for (int row = 1; row <= canvas.rows(); ++row) {
    if (row >= c.firstCanvasRow && row < c.firstCanvasRow + pictureRows) continue;
    EXPECT_TRUE(isBlankRow(canvas.row(row))) << c.art << " canvas row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, CanvasAgainstPicture,
    ::testing::Values(PictureCase{"image-textmode/RA-ROUTE.ANS",
                                  "image-textmode/RA-ROUTE.ans_80x50.png", 8, 2, false},
                      PictureCase{"image-textmode/LD-AF1.ANS", "image-textmode/LD-AF1.ans.png", 16,
                                  1, false},
                      PictureCase{"image-textmode/US-CIA.LGO",
                                  "image-textmode/US-CIA.ans_icecolor.png", 16, 2, true},
                      PictureCase{"libansilove-pr/CL!-AL07.ANS", "libansilove-pr/CL!-AL07.ANS.png",
                                  16, 2, false, true}),
    [](const ::testing::TestParamInfo<PictureCase>& param) {
      std::string name = fs::path(param.param.art).stem().string();
      std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
      return name;
    });

struct CellCounts {
  int blinking = 0;
  int brightBackground = 0;
};

CellCounts countCells(const Canvas& canvas) {
  CellCounts counts;
  for (int row = 1; row <= canvas.rows(); ++row) {
    for (const Cell& cell : canvas.row(row)) {
      counts.blinking += cell.blink ? 1 : 0;
      counts.brightBackground += cell.background >= 8 ? 1 : 0;
    }
  }
  return counts;
}

// Every corpus piece whose record asks for iCE colours: nothing blinks, and the two that
// use blink for their bright backgrounds show them; --no-ice brings the blink back.
TEST(IceCorpus, ArtWithTheIceBitNeverBlinks) {
  SKIP_WITHOUT_REFERENCE();
  const fs::path corpus = MERISKAD_CORPUS_DIR;
  const struct {
    const char* file;
    bool usesBlink;
  } cases[] = {{"_07_Calendar_2017_July_by_Andy_Herbert.ans", true},
               {"reference/image-textmode/US-CIA.LGO", true},
               {"fil-girauds.ans", false},
               {"ko-alove.ans", false},
               {"numpad_mappings.ans", false},
               {"bs-ansilove.ans", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    DeviceModes modes;
    const CellCounts ice = countCells(replayedCanvas(corpus / c.file, &modes));
    EXPECT_TRUE(modes.iceColours());
    EXPECT_EQ(ice.blinking, 0);
    const CellCounts noIce = countCells(replayedCanvas(corpus / c.file, &modes, IceColours::off));
    EXPECT_EQ(noIce.brightBackground, 0);
    if (c.usesBlink) {
      // Each blinking cell turns bright; so do the blanks the art erases or scrolls in with
      // the blink bit set, which blink mode leaves dark.
      EXPECT_GT(noIce.blinking, 0);
      EXPECT_GE(ice.brightBackground, noIce.blinking);
    }
  }
}

// ansilove's grid of the same art: a character and a PC attribute byte per cell, 80 to a row.
TEST(CanvasAgainstCellGrid, BsAloveEqualsAnsilovesGridCellForCell) {
  SKIP_WITHOUT_REFERENCE();
  const Canvas canvas = replayedCanvas(kReference / "ansilove/bs-alove.ans");
  const std::string grid = readFile(kReference / "ansilove/bs-alove.bin");
  constexpr int kRowBytes = 2 * kScreenColumns;
  ASSERT_EQ(grid.size() % kRowBytes, 0U);
  const int gridRows = static_cast<int>(grid.size()) / kRowBytes;
  ASSERT_EQ(gridRows, 59);
  constexpr int kFirstCanvasRow = 2;  // below the replay's CR LF
  ASSERT_GE(canvas.rows(), kFirstCanvasRow + gridRows - 1);
  int wrongCells = 0;
  for (int row = 1; row <= gridRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell cell = canvas.row(kFirstCanvasRow + row - 1)[static_cast<std::size_t>(column - 1)];
      const std::size_t at = static_cast<std::size_t>((row - 1) * kRowBytes + (column - 1) * 2);
      const auto glyph = static_cast<std::uint8_t>(grid[at]);
      const auto attribute = static_cast<std::uint8_t>(grid[at + 1]);
      // The grid shows a NUL of the art as a space, as the screen does.
      const bool sameGlyph = glyph == cell.glyph || (glyph == ' ' && cell.glyph == 0);
      const bool sameColours = (attribute & 15) == cell.foreground &&
                               ((attribute >> 4) & 7) == cell.background &&
                               ((attribute & 0x80) != 0) == cell.blink;
      if (!(sameGlyph && sameColours) && wrongCells++ < 5) {
        ADD_FAILURE() << "row " << row << " column " << column << ": grid " << int{glyph} << "/"
                      << int{attribute} << ", canvas " << int{cell.glyph} << " "
                      << int{cell.foreground} << " on " << int{cell.background};
      }
    }
  }
  EXPECT_EQ(wrongCells, 0);
}

}  // namespace
}  // namespace meriskad
