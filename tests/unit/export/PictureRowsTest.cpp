// An image format's picture drawn for the exports from its own cells must be the picture a
// replay to its end leaves in the canvas, row for row and cell for cell, and all of it
// where the canvas keeps only the newest rows of a tall one.

#include "export/PictureRows.hpp"

#include <gtest/gtest.h>

#include <random>

#include "art/ReplayWalk.hpp"
#include "export/ArtPicture.hpp"

namespace meriskad {
namespace {

// `width` x `height` cells of every glyph, colour and blink; rows from `blankFrom` on are
// blank on black, as a picture padded at its end is.
TextImage pictureOf(int width, int height, int blankFrom = 0, bool ice = false) {
  TextImage picture;
  picture.width = width;
  picture.height = height;
  picture.palette = vgaPalette();
  picture.iceColours = ice;
  std::mt19937 random(static_cast<unsigned>(width * 7919 + height));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const bool blank = blankFrom > 0 && row + 1 >= blankFrom;
      picture.cells.push_back(blank ? Cell{' ', 7, 0, false}
                                    : cellOf(static_cast<std::uint8_t>(random()),
                                             static_cast<std::uint8_t>(random()), ice));
    }
  return picture;
}

void expectSameRows(const CellGrid& drawn, const CellGrid& replayed, int firstReplayed = 1) {
  ASSERT_EQ(drawn.columns(), replayed.columns());
  ASSERT_EQ(drawn.rows(), replayed.rows() + firstReplayed - 1);
  for (int row = 1; row <= replayed.rows(); ++row) {
    const std::span<const Cell> want = replayed.row(row);
    const std::span<const Cell> got = drawn.row(row + firstReplayed - 1);
    ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end())) << "row " << row;
  }
}

struct RowsCase {
  const char* what;
  TextImage picture;
  DeviceModes modes;
  int recordHeight = 0;
};

DeviceModes modesOf(int columns, IceColours ice = IceColours::off) {
  DeviceModes modes;
  modes.columns = columns;
  modes.ice = ice;
  return modes;
}

TEST(PictureRows, AreTheRowsAReplayLeaves) {
  const std::vector<RowsCase> cases = {
      {"80 columns, blinking", pictureOf(80, 30), modesOf(80)},
      {"80 columns, blink bits read as iCE colours", pictureOf(80, 30),
       modesOf(80, IceColours::on)},
      {"iCE colours shown as blink", pictureOf(80, 30, 0, true), modesOf(80)},
      {"narrower than the screen", pictureOf(37, 12), modesOf(80)},
      {"wider than the screen", pictureOf(160, 40), modesOf(160)},
      {"wider than the console", pictureOf(300, 10), modesOf(255)},
      {"blank rows at its end", pictureOf(80, 40, 31), modesOf(80)},
      {"blank from the first row", pictureOf(80, 8, 1), modesOf(80)},
      {"a record taller than a short picture", pictureOf(80, 5), modesOf(80), 40},
      {"a record taller than a tall picture", pictureOf(80, 40, 20), modesOf(80), 60},
      {"a record shorter than the picture", pictureOf(80, 40), modesOf(80), 10},
      {"one row", pictureOf(80, 1), modesOf(80)},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ArtPicture replayed(c.picture, c.modes);
    expectSameRows(pictureRows(c.picture, c.modes, c.recordHeight), replayed.rows(c.recordHeight));
  }
}

// The canvas keeps 10000 rows' worth of 80 columns: 5000 of 160. The picture's own cells
// give the rows that scrolled past that too.
TEST(PictureRows, KeepEveryRowOfAPictureTallerThanTheCanvas) {
  const TextImage picture = pictureOf(160, 5300);
  const ArtPicture replayed(picture, modesOf(160));
  const CellGrid rows = pictureRows(picture, modesOf(160));
  ASSERT_EQ(replayed.rows().rows(), 5000);
  EXPECT_EQ(rows.rows(), 5300);
  expectSameRows(rows, replayed.rows(), 301);
  EXPECT_EQ(rows.at(1, 1), withBlinkRule(picture.at(0, 0), false));
  EXPECT_EQ(rows.at(300, 160), withBlinkRule(picture.at(299, 159), false));
}

}  // namespace
}  // namespace meriskad
