// The end menu's information box: the art's fields in a frame over the picture, row 25
// left alone, and the picture exactly as before once any key has taken the box away.

#include "screens/InfoBox.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "console/Console.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/EndMenu.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using testing::SauceFields;
using testing::SimulatedPlatform;

// What the terminal is made to show each time the program waits for a key.
class WatchedPlatform : public SimulatedPlatform {
 public:
  void waitForInput(TimePoint deadline) override {
    if (console) shownAtWaits.push_back(console->shownScreen());
    SimulatedPlatform::waitForInput(deadline);
  }
  const Console* console = nullptr;
  std::vector<ScreenCells> shownAtWaits;
};

std::string rowText(const ScreenCells& cells, int row) {
  return cells.rowText(row);
}

bool boxHolds(const ScreenCells& shown, std::string_view text) {
  for (int row = 1; row <= kScreenRows; ++row)
    if (rowText(shown, row).find(text) != std::string::npos) return true;
  return false;
}

class InfoBoxTest : public ::testing::Test {
 protected:
  // Replays `file` to its end and runs the end menu with its fields and the keys typed.
  EndMenuChoice endMenuAfter(const std::string& file, const std::vector<std::string>& keys) {
    RecordTable table;
    const ArtDetails details = loadArtFile(table, file);
    PaceValue pace(PaceValue::kFastest);
    EXPECT_EQ(replayArt(console, table, pace, replayModesFor(details, IceColours::asRecorded)),
              PassOutcome::completed);
    for (const std::string& key : keys)
      platform.typeWhenIdle(key);
    platform.console = &console;
    return showEndMenu(console, describeArt(details, IceColours::asRecorded));
  }

  WatchedPlatform platform;
  Console console{platform};
  testing::TempDirectory dir;
};

TEST_F(InfoBoxTest, IShowsTheBoxAndAnyKeyLeavesThePictureExactlyAsItWas) {
  SauceFields fields;
  fields.title = "Harbour Lights";
  fields.comments = {"drawn for the test"};
  std::string art;
  for (int row = 0; row < 20; ++row)
    art += "\x1b[" + std::to_string(31 + row % 7) + ";4" + std::to_string(row % 8) + "m" +
           std::string(79, static_cast<char>('A' + row)) + "\r\n";
  const std::string file = dir.write("lights.ans", art + "\x1a" + testing::sauceBlock(fields));
  // The key that closes the box does nothing else: this A only closes it, the next one acts.
  EXPECT_EQ(endMenuAfter(file, {"I", "x", "i", "A", "A"}), EndMenuChoice::again);

  const std::vector<ScreenCells>& shown = platform.shownAtWaits;
  ASSERT_EQ(shown.size(), 5u);
  const ScreenCells& before = shown[0];
  EXPECT_EQ(rowText(before, 25).substr(1, 77), kEndMenuText);
  const ScreenCells& withBox = shown[1];
  EXPECT_TRUE(boxHolds(withBox, "Title:"));
  EXPECT_TRUE(boxHolds(withBox, "Harbour Lights"));
  EXPECT_TRUE(boxHolds(withBox, "drawn for the test"));
  EXPECT_FALSE(boxHolds(before, "Harbour Lights"));
  EXPECT_EQ(rowText(withBox, 25), rowText(before, 25));  // the end menu's line stays
  EXPECT_EQ(shown[2], before);  // after the x: cell for cell, colours included
  EXPECT_TRUE(boxHolds(shown[3], "Harbour Lights"));  // i as I
  EXPECT_EQ(shown[4], before);
  // The box never drew into the screen itself: the model is the picture throughout.
  EXPECT_EQ(console.screen(), before);
}

TEST_F(InfoBoxTest, OverAScrolledPictureTheBoxGoesBackToTheSameView) {
  std::string art;
  for (int row = 0; row < 60; ++row)
    art += "row " + std::to_string(row) + "\r\n";
  const std::string file = dir.write("tall.ans", art);
  EXPECT_EQ(endMenuAfter(file, {"\x1b[H" /* Home */, "I", " ", "L"}), EndMenuChoice::loadFile);
  const std::vector<ScreenCells>& shown = platform.shownAtWaits;
  ASSERT_GE(shown.size(), 4u);
  EXPECT_TRUE(boxHolds(shown[2], "No SAUCE record"));
  EXPECT_TRUE(boxHolds(shown[2], "tall.ans"));
  EXPECT_EQ(shown[3], shown[1]);  // the top of the art, as Home showed it
  EXPECT_NE(shown[1], shown[0]);
}

TEST_F(InfoBoxTest, TheWheelNeitherTakesTheBoxAwayNorMovesThePictureUnderIt) {
  std::string art;
  for (int row = 0; row < 60; ++row)
    art += "row " + std::to_string(row) + "\r\n";
  const std::string file = dir.write("tall.ans", art);
  const std::string wheelUp = "\x1b[<64;40;12M";
  EXPECT_EQ(endMenuAfter(file, {"I", wheelUp, " ", "L"}), EndMenuChoice::loadFile);
  const std::vector<ScreenCells>& shown = platform.shownAtWaits;
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_TRUE(boxHolds(shown[1], "No SAUCE record"));
  EXPECT_EQ(shown[2], shown[1]);  // the box is still up, over the same rows
  EXPECT_EQ(shown[3], shown[0]);
}

TEST(InfoBox, FitsAboveRowTwentyFiveWhateverTheFields) {
  std::vector<InfoField> fields = {{"File", std::string(300, 'n') + "/the-end.ans"},
                                   {"Title", std::string(200, 't')}};
  for (int i = 0; i < 40; ++i)
    fields.push_back({"Comment", "line " + std::to_string(i)});
  const CellBox box = infoBox(fields);
  EXPECT_TRUE(box.fitsScreen());
  EXPECT_LE(box.topLeft.row + box.rows() - 1, kInfoBoxMostRows);
  EXPECT_LE(box.columns, kScreenColumns);
  const auto text = [&](int row) {
    std::string line;
    for (int column = 0; column < box.columns; ++column)
      line.push_back(
          static_cast<char>(box.cells[static_cast<std::size_t>(row * box.columns + column)].glyph));
    return line;
  };
  EXPECT_NE(text(1).find("the-end.ans"), std::string::npos);  // a long name keeps its end
  EXPECT_NE(text(1).find("..."), std::string::npos);
  // 40 comments do not fit: the last line says how many are left out.
  EXPECT_NE(text(box.rows() - 2).find("more lines"), std::string::npos);
  EXPECT_NE(text(3).find("line 0"), std::string::npos);
  EXPECT_EQ(text(4).find("Comment"), std::string::npos);  // named once
}

TEST(InfoBox, CodePage437TextComesBackAsItsOwnBytes) {
  // The record's texts went through the table to UTF-8; the box's cells are its bytes again.
  const std::string title = "\xb0\xb1\xb2 \x1b\x01 \xdb";
  const CellBox box = infoBox({{"Title", cp437TextToUtf8(title)}, {"Size", "80 × 25"}});
  std::string row1, row2;
  for (int column = 0; column < box.columns; ++column) {
    row1.push_back(
        static_cast<char>(box.cells[static_cast<std::size_t>(box.columns + column)].glyph));
    row2.push_back(
        static_cast<char>(box.cells[static_cast<std::size_t>(2 * box.columns + column)].glyph));
  }
  EXPECT_NE(row1.find(title), std::string::npos);
  EXPECT_NE(row2.find("80 x 25"), std::string::npos);  // × is no PC glyph
}

}  // namespace
}  // namespace meriskad
