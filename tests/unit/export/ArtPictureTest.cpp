// The picture the exports take from a whole replay: the rows that hold the art, with
// neither the replay's own line break above it nor the empty screen below it.

#include "export/ArtPicture.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "art/ArtLoader.hpp"
#include "console/Console.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad {
namespace {

std::string rowText(const CellGrid& grid, int row) {
  std::string text;
  for (const Cell& cell : grid.row(row))
    text.push_back(static_cast<char>(cell.glyph));
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

struct PictureCase {
  const char* what;
  std::string art;
  std::vector<std::string> rows;  // the picture's rows, trailing blanks left out
};

TEST(ArtPicture, TheRowsThatHoldTheArt) {
  const std::vector<PictureCase> cases = {
      {"art that leaves the cursor where the replay put it starts on row 2",
       "one\r\ntwo\r\n",
       {"one", "two"}},
      {"art that homes the cursor starts on row 1", "\x1b[Hone\r\n\r\nthree", {"one", "", "three"}},
      {"art that homes the cursor and leaves row 1 blank starts there all the same",
       "\x1b[H\r\ntwo",
       {"", "two"}},
      {"so does art that erases the display", "\x1b[2J\x1b[2Bthree", {"", "", "three"}},
      {"a blank row in colour is part of the picture",
       "\x1b[H\x1b[44m\x1b[Kx\x1b[0m\r\n\r\n\r\n",
       {"x"}},
      {"a picture with nothing in it is one blank row", "\r\n\r\n", {""}},
      {"the row a wrap at column 80 scrolls in, in the pen's colour, is no part of it",
       "\x1b[24B\x1b[46m" + std::string(80, 'x'),
       [] {
         std::vector<std::string> rows(24);
         rows.back() = std::string(80, 'x');
         return rows;
       }()},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ArtPicture art(splitIntoRecords(c.art));
    const CellGrid picture = art.rows();
    ASSERT_EQ(picture.rows(), static_cast<int>(c.rows.size()));
    EXPECT_EQ(picture.columns(), kScreenColumns);
    for (int row = 1; row <= picture.rows(); ++row)
      EXPECT_EQ(rowText(picture, row), c.rows[static_cast<std::size_t>(row - 1)]) << row;
  }
}

// A record's height is the picture's when it gives more rows than the art drew on; it
// never cuts what the art drew.
TEST(ArtPicture, TheRecordsHeightLengthensThePictureButNeverCutsIt) {
  const ArtPicture art(splitIntoRecords("\x1b[Hone\r\ntwo\r\n\r\n"));
  EXPECT_EQ(art.rows().rows(), 2);
  EXPECT_EQ(art.rows(4).rows(), 4);
  EXPECT_EQ(rowText(art.rows(4), 4), "");
  EXPECT_EQ(art.rows(1).rows(), 2);
  // No deeper than the rows the replay made.
  EXPECT_EQ(art.rows(500).rows(), art.canvas().rows());
}

// Full-screen art whose last glyph fills column 80 scrolls a row in below itself, in the
// pen's colour (the calendar's cyan, andyh-ansilove's red): the picture ends above it, at
// the calendar's record height and at andyh-ansilove's 25 rows, which has no record.
TEST(ArtPicture, CorpusArtEndsAtItsLastRowNotTheRowItsWrapScrolledIn) {
  namespace fs = std::filesystem;
  const fs::path corpus = MERISKAD_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  for (const auto& [name, height] : std::vector<std::pair<const char*, int>>{
           {"_07_Calendar_2017_July_by_Andy_Herbert.ans", 50}, {"andyh-ansilove.ans", 25}}) {
    SCOPED_TRACE(name);
    RecordTable table;
    const ArtDetails details = loadArtFile(table, (corpus / name).string());
    const ArtPicture art(table, replayModesFor(details, IceColours::asRecorded));
    EXPECT_EQ(art.rows().rows(), height);
    if (details.sauce) {
      EXPECT_EQ(details.sauce->height(), height);
      EXPECT_EQ(art.rows(height).rows(), height);
    }
  }
}

TEST(ArtPicture, TallArtKeepsEveryRowThatScrolledOff) {
  std::string lines;
  for (int line = 1; line <= 60; ++line)
    lines += "line " + std::to_string(line) + "\r\n";
  const ArtPicture art(splitIntoRecords(lines));
  const CellGrid picture = art.rows();
  ASSERT_EQ(picture.rows(), 60);
  EXPECT_EQ(rowText(picture, 1), "line 1");
  EXPECT_EQ(rowText(picture, 60), "line 60");
}

// Art that its record says is wider than the screen keeps its width in the picture, as
// the replay's canvas does.
TEST(ArtPicture, WideArtKeepsItsWidth) {
  testing::SauceFields wide;
  wide.width = 160;
  const std::string bytes = std::string(100, 'A') + "\r\n" + std::string(150, 'B') + "\r\n\x1a" +
                            testing::sauceBlock(wide);
  const RecordTable table = splitIntoRecords(bytes);
  ArtDetails details;
  details.sauce = findSauce(bytes).record;
  const DeviceModes modes = replayModesFor(details, IceColours::asRecorded);
  const ArtPicture art(table, modes);
  const CellGrid picture = art.rows();
  EXPECT_EQ(picture.columns(), 160);
  ASSERT_EQ(picture.rows(), 2);
  EXPECT_EQ(rowText(picture, 1), std::string(100, 'A'));
  EXPECT_EQ(rowText(picture, 2), std::string(150, 'B'));

  testing::SimulatedPlatform platform;
  Console console(platform);
  PaceValue pace(PaceValue::kFastest);
  ASSERT_EQ(replayArt(console, table, pace, modes), PassOutcome::completed);
  ASSERT_EQ(art.canvas().rows(), console.canvas().rows());
  for (int row = 1; row <= art.canvas().rows(); ++row)
    EXPECT_TRUE(art.canvas().row(row) == console.canvas().row(row)) << row;
}

// The exports draw the art with the replay's steps but not through the replay itself:
// corpus art of every kind (tall, cursor-driven, saving and restoring, control glyphs,
// wrap modes, LF-only lines) must come out as the viewer's own replay leaves it.
TEST(ArtPicture, EqualsTheCanvasOfAReplay) {
  namespace fs = std::filesystem;
  const fs::path corpus = MERISKAD_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  for (const char* name :
       {"reference/image-textmode/LD-AF1.ANS", "reference/libansilove-pr/CL!-AL07.ANS",
        "reference/image-textmode/US-CIA.LGO", "ti-nex7.ans", "hh04.ans", "xmasz.ans",
        "md-lof1.ans", "cc-asylm.ans", "controlcharacters.ans"}) {
    SCOPED_TRACE(name);
    RecordTable table;
    loadArtFile(table, (corpus / name).string());
    testing::SimulatedPlatform platform;
    Console console(platform);
    PaceValue pace(PaceValue::kFastest);
    ASSERT_EQ(replayArt(console, table, pace), PassOutcome::completed);
    const ArtPicture art(table);
    ASSERT_EQ(art.canvas().rows(), console.canvas().rows());
    for (int row = 1; row <= art.canvas().rows(); ++row)
      ASSERT_TRUE(art.canvas().row(row) == console.canvas().row(row)) << "row " << row;
  }
}

}  // namespace
}  // namespace meriskad
