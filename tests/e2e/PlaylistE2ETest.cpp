// Playlists seen from a shell: a folder, a pack, several names, the end menu's N and P
// at the ends, and a slideshow that ends by itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "screens/EndMenu.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad::e2e {
namespace {

namespace fs = std::filesystem;

// The word starts at row 5, column 3, in bright yellow, so the tests look for it with showsAt(5,
// 3, ...). A change to the cursor sequence here must be made in those checks too.
std::string artSaying(std::string_view word) {
  return "\x1b[5;3H\x1b[1;33m" + std::string(word) + "\r\n";
}

// Positions count from 1. The two flags say whether a next and a previous piece exist: menuAt(1,
// 2, ...) gives true and false, menuAt(2, 2, ...) false and true, so the expected line also
// differs at either end of the playlist.
std::string menuAt(std::size_t position, std::size_t count, std::string_view name) {
  return playlistMenuLine({position, count, name, position<count, position> 1});
}

// The viewer starts inside `dir`, so tests can pass bare names such as "art" or "PACK.ZIP" as a
// user in that folder would.
ViewerOptions viewing(const testing::TempDirectory& dir, std::vector<std::string> arguments) {
  ViewerOptions options;
  options.arguments = std::move(arguments);
  options.workingDirectory = dir.path().string();
  return options;
}

TEST(PlaylistE2E, AFolderWithNAndPAtItsEnds) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  // Written in reverse order, so that a.ans coming first shows the playlist goes by name and not
  // by creation. The .doc must not be counted: the menu says 2, not 3.
  dir.write("art/b.ans", artSaying("SECOND"));
  dir.write("art/a.ans", artSaying("FIRST"));
  dir.write("art/notes.doc", "not art");
  ViewerSession session(viewing(dir, {"--no-title", "art"}));
  ASSERT_TRUE(session.waitForText(25, 2, menuAt(1, 2, "a.ans"))) << session.dump();
  EXPECT_TRUE(session.showsAt(5, 3, "FIRST"));
  session.send("p");  // nothing before the first
  session.send("N");
  ASSERT_TRUE(session.waitForText(25, 2, menuAt(2, 2, "b.ans"))) << session.dump();
  EXPECT_TRUE(session.showsAt(5, 3, "SECOND"));
  session.send("n");  // nothing after the last
  // A key that does nothing gives no text to wait for, so the output is read for a while and the
  // menu line must then be unchanged.
  session.pty().pump(300ms);
  EXPECT_TRUE(session.showsAt(25, 2, menuAt(2, 2, "b.ans"))) << session.dump();
  session.send("P");
  ASSERT_TRUE(session.waitForText(25, 2, menuAt(1, 2, "a.ans"))) << session.dump();
  session.send("\x1b");
  const auto exit = session.waitExit();
  EXPECT_TRUE(session.showsAt(1, 1, "Any comments or suggestions?")) << session.dump();
  expectTerminalGivenBack(session, exit);
}

// Binary mode keeps every byte, so the packed member equals the file on disk. A file that cannot
// be opened gives an empty string, not an error.
std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Rows 1 to 24 of the finished art: what the end menu stands under.
std::vector<std::string> finishedArt(ViewerSession& session) {
  std::vector<std::string> rows;
  // Row 25 is left out because it differs by design: a playlist's menu line carries position and
  // name, a single file's does not.
  for (int row = 1; row <= 24; ++row)
    rows.push_back(session.rowText(row));
  return rows;
}

TEST(PlaylistE2E, APackShowsEachMemberAsItsFileAlone) {
  MERISKAD_REQUIRE_VIEWER();
  const fs::path corpus(kCorpusDir);
  const std::vector<std::string> names{"ko-alove.ans", "sph_love.ans"};
  std::vector<testing::PackFile> files;
  for (const std::string& name : names) {
    if (!fs::exists(corpus / name)) GTEST_SKIP() << "no corpus here";
    files.push_back({name, readWhole(corpus / name)});
  }
  testing::TempDirectory dir;
  dir.write("PACK.ZIP", testing::buildPack(testing::PackKind::zip, files));
  ViewerSession pack(viewing(dir, {"--no-title", "--pace=1", "PACK.ZIP"}));
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The pack stays in its end menu while the same file runs in a second viewer, so both screens
    // are finished when they are compared.
    ASSERT_TRUE(pack.waitForText(25, 2, menuAt(i + 1, 2, names[i]), 20s)) << pack.dump();
    ViewerSession alone(viewing(dir, {"--no-title", "--pace=1", (corpus / names[i]).string()}));
    ASSERT_TRUE(alone.waitForText(25, 2, kEndMenuText, 20s)) << alone.dump();
    EXPECT_EQ(finishedArt(pack), finishedArt(alone)) << names[i] << "\n" << pack.dump();
    alone.send("\x1b");
    expectTerminalGivenBack(alone, alone.waitExit());
    // After the last member N has nowhere to go and the menu stays, so the Escape after the loop
    // still quits from it.
    pack.send("N");
  }
  pack.send("\x1b");
  expectTerminalGivenBack(pack, pack.waitExit());
}

TEST(PlaylistE2E, SeveralNamesAreAPlaylistAndANameWithABlankIsStillOne) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("a.ans", artSaying("AAA"));
  dir.write("b.ans", artSaying("BBB"));
  dir.write("my art.ans", artSaying("MINE"));
  {
    ViewerSession session(viewing(dir, {"--no-title", "a.ans", "b.ans"}));
    ASSERT_TRUE(session.waitForText(25, 2, menuAt(1, 2, "a.ans"))) << session.dump();
    session.send("N");
    ASSERT_TRUE(session.waitForText(5, 3, "BBB")) << session.dump();
    session.send("\x1b");
    expectTerminalGivenBack(session, session.waitExit());
  }
  // Neither "my" nor "art.ans" exists by itself, so the two arguments are taken as the one name
  // "my art.ans". The plain end menu, without a position, shows that no playlist was made.
  ViewerSession session(viewing(dir, {"--no-title", "my", "art.ans"}));
  ASSERT_TRUE(session.waitForText(25, 2, kEndMenuText)) << session.dump();
  EXPECT_TRUE(session.showsAt(5, 3, "MINE"));
  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit());
}

TEST(PlaylistE2E, ASlideshowEndsByItselfAfterTheLast) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("show/1.ans", artSaying("ONE"));
  dir.write("show/2.ans", artSaying("TWO"));
  ViewerSession session(viewing(dir, {"--no-title", "--slideshow=1", "show"}));
  // No key is sent: the run has to get through both pieces and the goodbye alone.
  const auto exit = session.waitExit(10s);
  ASSERT_TRUE(exit.has_value()) << "the slideshow did not end\n" << session.dump();
  // By now the goodbye has replaced the art on the screen, so only the transcript can show that
  // both pieces were drawn.
  const std::string& transcript = session.pty().transcript();
  EXPECT_NE(transcript.find("ONE"), std::string::npos);
  EXPECT_NE(transcript.find("TWO"), std::string::npos);
  EXPECT_TRUE(session.showsAt(1, 1, "Any comments or suggestions?")) << session.dump();
  expectTerminalGivenBack(session, exit);
}

TEST(PlaylistE2E, AFolderWithoutArtIsTheFatalError) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("empty/notes.doc", "nothing to see");
  // The title is not turned off and no key is sent, so the error has to end the run without
  // waiting for anyone. The expected exit status is 1.
  ViewerSession session(viewing(dir, {"empty"}));
  const auto exit = session.waitExit();
  EXPECT_TRUE(session.showsAt(1, 1, "ERROR: Incorrect Filename.")) << session.dump();
  expectTerminalGivenBack(session, exit, 1);
}

}  // namespace
}  // namespace meriskad::e2e
