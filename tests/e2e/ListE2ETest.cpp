// The list of a pack through the real binary: a zip of corpus files opened as a list, an
// author searched for, that piece viewed; and the list on a terminal smaller than the screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "screens/EndMenu.hpp"
#include "screens/PieceList.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad::e2e {
namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Four corpus pieces with records by four authors, and one without.
bool writeCorpusPack(const testing::TempDirectory& dir) {
  std::vector<testing::PackFile> files;
  for (const char* name :
       {"cc-asylm.ans", "md-lof1.ans", "hh04.ans", "bs-ansilove.ans", "numpad_mappings.ans"}) {
    const fs::path path = fs::path(kCorpusDir) / name;
    if (!fs::exists(path)) return false;
    files.push_back({name, readWhole(path)});
  }
  dir.write("PACK.ZIP", testing::buildPack(testing::PackKind::zip, files));
  return true;
}

ViewerOptions viewing(const testing::TempDirectory& dir, std::vector<std::string> arguments,
                      int rows = 25, int columns = 80) {
  ViewerOptions options;
  options.arguments = std::move(arguments);
  options.workingDirectory = dir.path().string();
  options.rows = rows;
  options.columns = columns;
  return options;
}

TEST(ListE2E, APacksListFindsAnAuthorAndViewsThatPiece) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  if (!writeCorpusPack(dir)) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  ViewerSession session(viewing(dir, {"--list", "--pace=1", "PACK.ZIP"}));
  ASSERT_TRUE(session.passTitle("x")) << session.dump();
  ASSERT_TRUE(session.waitForText(1, 3, "Name")) << session.dump();
  EXPECT_TRUE(session.showsAt(2, 1, "► cc-asylm.ans Asylum Logo     Cyber Chris"))
      << session.dump();
  EXPECT_TRUE(session.showsAt(
      3, 3, "md-lof1.ans  Line of Fire    Mass Delusi Union       1994-12-02 ANSI   80x25"))
      << session.dump();
  session.send("burps");
  ASSERT_TRUE(session.waitForText(25, 2, "Search: burps_")) << session.dump();
  EXPECT_TRUE(session.showsAt(2, 3, "bs-ansilove. ansilove        burps")) << session.dump();
  EXPECT_TRUE(session.rowBlank(3) || session.showsAt(3, 1, "   ")) << session.dump();
  session.send("\r");
  ASSERT_TRUE(
      session.waitForText(25, 2, playlistMenuLine({4, 5, "bs-ansilove.ans", true, true}), 20s))
      << session.dump();
  // Back in the list from the end menu, the piece on screen is marked.
  session.send("F");
  ASSERT_TRUE(session.waitForText(5, 1, "► bs-ansilove.")) << session.dump();
  session.send("\x1b");
  ASSERT_TRUE(session.waitForText(25, 2, playlistMenuLine({4, 5, "bs-ansilove.ans", true, true})))
      << session.dump();
  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit());
}

// On 40 columns and 12 rows the list keeps to the terminal: the header at its top-left,
// the columns that fit, and its keys on the last row.
TEST(ListE2E, TheListFitsASmallTerminal) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  if (!writeCorpusPack(dir)) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  ViewerSession session(viewing(dir, {"--no-title", "--list", "PACK.ZIP"}, 12, 40));
  ASSERT_TRUE(session.waitForText(1, 1, "  Name                   Title          "))
      << session.dump();
  EXPECT_TRUE(session.showsAt(12, 2, "[Enter] View  [Esc] Back  Type t")) << session.dump();
  EXPECT_TRUE(session.showsAt(12, 37, "1/5")) << session.dump();
  session.send("\x1b[F");  // End: the last piece selected
  ASSERT_TRUE(session.waitForText(12, 37, "5/5")) << session.dump();
  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit());
}

}  // namespace
}  // namespace meriskad::e2e
