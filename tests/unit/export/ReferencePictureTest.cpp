// Our pictures of the corpus art that other programs have drawn whole, compared cell by
// cell: glyph shapes differ from font to font, so what is compared is which colours each
// cell shows and whether it holds ink.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "art/ArtLoader.hpp"
#include "export/ArtPicture.hpp"
#include "export/CellPicture.hpp"
#include "export/PngWriter.hpp"
#include "screens/ArtReplay.hpp"
#include "tests/support/PngImage.hpp"

namespace meriskad {
namespace {

namespace fs = std::filesystem;
using testing::PngImage;

const fs::path kReference = fs::path(MERISKAD_CORPUS_DIR) / "reference";
const fs::path kFonts = "/usr/share/consolefonts";

// The distinct colours of one cell, in ascending order: one for a cell without ink (or
// all ink), two for a glyph on its background; more would be a fault of the picture.
struct Rgbs {
  std::vector<std::uint32_t> colours;
  void add(std::uint32_t colour) {
    const auto at = std::lower_bound(colours.begin(), colours.end(), colour);
    if (at == colours.end() || *at != colour) colours.insert(at, colour);
  }
  friend bool operator==(const Rgbs&, const Rgbs&) = default;
};

Rgbs cellColours(const PngImage& picture, int row, int column, int cellWidth, int cellHeight) {
  Rgbs seen;
  for (int y = 0; y < cellHeight; ++y) {
    for (int x = 0; x < cellWidth; ++x) {
      const Rgb c = picture.at((column - 1) * cellWidth + x, (row - 1) * cellHeight + y);
      seen.add(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
    }
  }
  return seen;
}

std::string pngOf(const CellPicture& picture) {
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
  writePng(file.get(), picture);
  std::rewind(file.get());
  std::string bytes;
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;)
    bytes.append(chunk, got);
  return bytes;
}

struct ReferenceCase {
  const char* art;
  const char* picture;
  int cellHeight;  // the reference's cells are 8 pixels wide, 16 or 8 high
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
  *out << c.art;
}

class ReferencePicture : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferencePicture, EveryCellShowsTheReferencesColours) {
  if (!fs::is_directory(kReference)) GTEST_SKIP() << "no corpus at " << kReference;
  if (!fs::exists(kFonts / "Uni2-VGA16.psf.gz")) GTEST_SKIP() << "no console-setup-linux";
  const ReferenceCase& c = GetParam();

  RecordTable table;
  const ArtDetails details = loadArtFile(table, (kReference / c.art).string());
  const ArtPicture art(table, replayModesFor(details, IceColours::asRecorded));
  const PsfFont font = readPsfFont(kFonts / "Uni2-VGA16.psf.gz");
  const PsfFont fallback = readPsfFont(kFonts / "FullGreek-VGA16.psf.gz");
  const Cp437Glyphs glyphs(font, &fallback);
  const CellPicture ours(art.rows(), glyphs, CellSpacing::fontWidth);
  const std::optional<PngImage> ourPng = PngImage::decode(pngOf(ours));
  const std::optional<PngImage> theirs = PngImage::read(kReference / c.picture);
  ASSERT_TRUE(ourPng && theirs);
  ASSERT_EQ(theirs->width(), ourPng->width());
  // A picture may end in blank rows that ours leaves out: past our last row, the
  // reference must show black.
  const int theirRows = theirs->height() / c.cellHeight;
  const int ourRows = ourPng->height() / ours.cellHeight();
  const Rgbs black{{0}};

  int cells = 0, same = 0, withInk = 0, inkSame = 0;
  std::ostringstream wrong;
  for (int row = 1; row <= std::max(ourRows, theirRows); ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Rgbs a =
          row <= ourRows ? cellColours(*ourPng, row, column, 8, ours.cellHeight()) : black;
      const Rgbs b = row <= theirRows ? cellColours(*theirs, row, column, 8, c.cellHeight) : black;
      ++cells;
      const bool ink = b.colours.size() > 1;
      withInk += ink ? 1 : 0;
      if (a == b) {
        ++same;
        inkSame += ink ? 1 : 0;
      } else if (cells - same <= 3) {
        wrong << " row " << row << " column " << column << ";";
      }
    }
  }
  std::printf(
      "%s: %d of %d cells show the reference's colours (%d of %d with ink); rows: "
      "ours %d, the reference's %d\n",
      c.art, same, cells, inkSame, withInk, ourRows, theirRows);
  EXPECT_EQ(same, cells) << "first differing cells:" << wrong.str();
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, ReferencePicture,
    ::testing::Values(
        ReferenceCase{"image-textmode/LD-AF1.ANS", "image-textmode/LD-AF1.ans.png", 16},
        ReferenceCase{"image-textmode/RA-ROUTE.ANS", "image-textmode/RA-ROUTE.ans_80x50.png", 8},
        ReferenceCase{"image-textmode/US-CIA.LGO", "image-textmode/US-CIA.ans_icecolor.png", 16},
        ReferenceCase{"libansilove-pr/CL!-AL07.ANS", "libansilove-pr/CL!-AL07.ANS.png", 16}),
    [](const ::testing::TestParamInfo<ReferenceCase>& param) {
      std::string name = fs::path(param.param.art).stem().string();
      std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
      return name;
    });

}  // namespace
}  // namespace meriskad
