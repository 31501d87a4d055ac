// Whole runs through the list of a playlist, in-process: F in the end menu and during a
// replay, the search, Enter to view a piece and Escape back, --list and --instant.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ExitStatus.hpp"
#include "app/Viewer.hpp"
#include "console/Console.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PieceList.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::buildPack;
using testing::PackKind;
using testing::SimulatedPlatform;

// Art that writes its word at row 5, and a record naming its author.
std::string artBy(std::string_view word, std::string_view author) {
  testing::SauceFields sauce;
  sauce.title = std::string(word) + " piece";
  sauce.author = std::string(author);
  return "\x1b[5;1H" + std::string(word) + "\r\n" + testing::sauceBlock(sauce);
}

class ListFlowTest : public ::testing::Test {
 protected:
  SimulatedPlatform platform;
  Console console{platform};
  testing::TempDirectory dir;
  std::vector<std::string> seen;  // what each look saw: row 1 and row 5, or row 25

  std::string pack() {
    return dir.write("pack.zip",
                     buildPack(PackKind::zip, {{"ONE.ANS", artBy("ONE", "Mira")},
                                               {"FILE_ID.DIZ", "\x1b[1;33mTHE PACK\r\n"},
                                               {"TWO.ANS", artBy("TWO", "Onyx")},
                                               {"THREE.ANS", artBy("THREE", "Tide")}}));
  }
  void look(int row, std::string keys) {
    platform.lookThenTypeWhenIdle(
        [this, row] { seen.push_back(console.shownScreen().rowText(row)); }, std::move(keys));
  }
  int run(std::vector<std::string> names, bool list = false, bool instant = false) {
    Options options;
    options.names = std::move(names);
    options.showTitle = false;
    options.list = list;
    options.instant = instant;
    return runViewer(options, console);
  }
};

TEST_F(ListFlowTest, FInTheEndMenuSearchesForAnAuthorAndViewsThatPiece) {
  const std::string zip = pack();
  look(5, "F");
  look(1, "onyx");
  look(2, "\r");
  look(25, "\x1b");
  EXPECT_EQ(run({zip}), kExitSuccess);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].substr(0, 3), "ONE");
  EXPECT_EQ(seen[1].substr(0, 16), "  Name         T");
  EXPECT_EQ(seen[2].substr(2, 7), "TWO.ANS");
  // The piece chosen, replayed from its start to its own end menu.
  EXPECT_EQ(seen[3].substr(60, 11), "3/4 TWO.ANS");
  EXPECT_EQ(console.screen().rowText(1).substr(0, 28), "Any comments or suggestions?");
}

TEST_F(ListFlowTest, EscapeLeavesTheEndMenuExactlyAsItWas) {
  const std::string zip = pack();
  std::vector<std::string> before, after;
  const auto screen = [this] {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row)
      rows.push_back(console.shownScreen().rowText(row));
    return rows;
  };
  platform.lookThenTypeWhenIdle([&] { before = screen(); }, "F");
  platform.typeWhenIdle("zzz");  // a search that finds nothing: Enter stays
  platform.typeWhenIdle("\r");
  platform.typeWhenIdle("\x1b");  // clears the search
  platform.lookThenTypeWhenIdle([&] { seen.push_back(console.shownScreen().rowText(25)); }, "\x1b");
  platform.lookThenTypeWhenIdle([&] { after = screen(); }, "\x1b");
  EXPECT_EQ(run({zip}), kExitSuccess);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].substr(1, 40), kListKeysText);
  EXPECT_EQ(after, before);
  EXPECT_FALSE(console.mouseWheel());
}

// During the replay F stands the replay still; Escape lets it go on to its own end.
TEST_F(ListFlowTest, FDuringAReplayPausesItUntilTheListIsLeft) {
  const std::string zip = dir.write(
      "pack.zip",
      buildPack(PackKind::zip, {{"LONG.ANS", "\x1b[5;1H" + std::string(200, 'x') + "END\r\n"},
                                {"B.ANS", "b\r\n"}}));
  platform.typeAt(100ms, "F");
  look(1, "\x1b");
  look(25, "\x1b");
  EXPECT_EQ(run({zip}), kExitSuccess);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].substr(2, 4), "Name");
  EXPECT_EQ(seen[1].substr(60, 12), "1/2 LONG.ANS");
}

TEST_F(ListFlowTest, ListStartsWithTheListAndEnterViewsFromIt) {
  const std::string zip = pack();
  look(2, "\x1b[B\x1b[B\x1b[B\r");  // down to THREE
  look(5, "\x1b");
  EXPECT_EQ(run({zip}, true), kExitSuccess);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].substr(0, 9), "\x10 ONE.ANS");
  EXPECT_EQ(seen[1].substr(0, 5), "THREE");
}

TEST_F(ListFlowTest, EscapeFromTheListAtTheStartEndsTheRun) {
  const std::string zip = pack();
  platform.typeWhenIdle("\x1b");
  EXPECT_EQ(run({zip}, true), kExitSuccess);
  EXPECT_EQ(console.screen().rowText(1).substr(0, 28), "Any comments or suggestions?");
}

TEST_F(ListFlowTest, TabShowsThePacksDescriptionDrawnAsArt) {
  const std::string zip = pack();
  look(5, "F");
  look(25, "\t");
  platform.lookThenTypeWhenIdle(
      [this] {
        seen.push_back(console.shownScreen().rowText(1));
        seen.push_back(std::to_string(console.shownScreen().at(1, 1).foreground));
      },
      " ");
  look(1, "\x1b");
  look(25, "\x1b");
  EXPECT_EQ(run({zip}), kExitSuccess);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_NE(seen[1].find("[Tab] About"), std::string::npos) << seen[1];
  EXPECT_EQ(seen[2].substr(0, 8), "THE PACK");
  EXPECT_EQ(seen[3], "14");  // its own colour: bright yellow
  EXPECT_EQ(seen[4].substr(2, 4), "Name");
}

// --instant: no pacing at all, and the whole picture at the end menu.
TEST_F(ListFlowTest, InstantDrawsEachPieceAtOnce) {
  const std::string zip = pack();
  look(5, "N");
  look(2, "\x1b");
  EXPECT_EQ(run({zip}, false, true), kExitSuccess);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].substr(0, 3), "ONE");
  EXPECT_EQ(seen[1].substr(0, 8), "THE PACK");
  for (const auto& [from, to] : platform.sleeps())
    EXPECT_NE(to - from, 8 * kPacingStep);
}

// A single piece has no list: F is ignored, as N and P are.
TEST_F(ListFlowTest, ASingleFileHasNoList) {
  const std::string art = dir.write("one.ans", artBy("SOLO", "Mira"));
  look(25, "F");
  look(25, "\x1b");
  EXPECT_EQ(run({art}), kExitSuccess);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], seen[1]);
}

// A terminal resized while the list waits gets the list laid out for its new size at once.
TEST_F(ListFlowTest, TheListFollowsAResizedTerminal) {
  const std::string zip = pack();
  look(5, "F");
  platform.lookThenTypeWhenIdle(
      [this] {
        seen.push_back(console.shownScreen().rowText(1));
        platform.resizeNow({12, 40});
      },
      "");
  look(1, "\x1b");
  look(25, "\x1b");
  EXPECT_EQ(run({zip}), kExitSuccess);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].substr(0, 59), "  Name         Title           Author      Group       Date");
  EXPECT_EQ(seen[2].substr(0, 41), "  Name                   Title           ");
}

// The load prompt's Tab completes a pack's members after PACK/, as a folder's files.
TEST_F(ListFlowTest, TabAtTheLoadPromptCompletesAPacksMember) {
  const std::string zip = pack();
  const std::string start = dir.write("start.ans", artBy("START", "Mira"));
  look(5, "L");
  platform.typeWhenIdle(zip + "/TW\t");
  look(24, "\r");
  look(5, "\x1b");
  EXPECT_EQ(run({start}), kExitSuccess);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].substr(0, 5), "START");
  EXPECT_NE(seen[1].find(zip + "/TWO.ANS"), std::string::npos) << seen[1];
  EXPECT_EQ(seen[2].substr(0, 3), "TWO");
}

}  // namespace
}  // namespace meriskad
