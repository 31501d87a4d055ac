// A picture's cells are kept in two bytes while they fit a text attribute, and in whole
// Cells from the first that does not: either way each reads back as it was put.

#include <gtest/gtest.h>

#include <vector>

#include "formats/TextImage.hpp"

namespace meriskad {
namespace {

constexpr Cell plain{'A', 7, 0, false};
constexpr Cell blinking{'B', 15, 4, true};
constexpr Cell brightPaper{'C', 0, 12, false};
constexpr Cell blinkOnBright{'D', 1, 9, true};
constexpr Cell colour16{'E', 16, 0, false};
constexpr Cell deepPaper{'F', 3, 200, false};

void expectHolds(const PictureCells& held, const std::vector<Cell>& cells) {
  ASSERT_EQ(held.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
    EXPECT_EQ(held[i], cells[i]) << "cell " << i;
}

TEST(PictureCells, EveryCellReadsBackAsItWasPutAndOnlyAttributesStayInTwoBytes) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    bool wide;
  };
  std::vector<Cell> everyAttribute;
  for (int attribute = 0; attribute < 256; ++attribute)
    everyAttribute.push_back(cellOf(static_cast<std::uint8_t>(255 - attribute),
                                    static_cast<std::uint8_t>(attribute), false));
  std::vector<Cell> everyIceAttribute;
  for (int attribute = 0; attribute < 256; ++attribute)
    everyIceAttribute.push_back(
        cellOf(static_cast<std::uint8_t>(attribute), static_cast<std::uint8_t>(attribute), true));
  const std::vector<Case> cases = {
      {"every attribute with blink", everyAttribute, false},
      {"every attribute with iCE colours", everyIceAttribute, false},
      {"blink, then a bright background", {plain, blinking, brightPaper, plain}, true},
      {"a bright background, then blink", {brightPaper, plain, blinking}, true},
      {"blink on a bright background", {plain, blinkOnBright}, true},
      {"a foreground past 15", {blinking, colour16, plain}, true},
      {"a background past 15", {brightPaper, deepPaper}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureCells held;
    held.reserve(c.cells.size());
    for (const Cell& cell : c.cells)
      held.push_back(cell);
    expectHolds(held, c.cells);
    EXPECT_EQ(held.wide(), c.wide);
  }
}

// TundraDraw sets cells out of order over blank rows: a cell that does not fit moves the
// cells set before it along.
TEST(PictureCells, SetAndResizeKeepTheCellsAlreadyHeld) {
  PictureCells held;
  held.resize(4, plain);
  held.set(1, blinking);
  EXPECT_FALSE(held.wide());
  held.set(3, deepPaper);
  EXPECT_TRUE(held.wide());
  held.resize(6, brightPaper);
  expectHolds(held, {plain, blinking, plain, deepPaper, brightPaper, brightPaper});
  held.resize(2, plain);
  expectHolds(held, {plain, blinking});
}

TEST(PictureCells, EqualWhateverFormTheyAreHeldIn) {
  const PictureCells packed{plain, blinking};
  PictureCells wide{deepPaper};
  ASSERT_TRUE(wide.wide());
  wide.resize(0, plain);
  wide.push_back(plain);
  wide.push_back(blinking);
  EXPECT_TRUE(packed == wide);
  EXPECT_FALSE(packed == (PictureCells{plain, brightPaper}));
  EXPECT_FALSE(packed == (PictureCells{plain}));
}

}  // namespace
}  // namespace meriskad
