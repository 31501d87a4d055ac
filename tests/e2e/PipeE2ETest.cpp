// Art from a pipe: `cat FILE | meriskad -` reads the art from standard input and the keys
// from the controlling terminal, and takes the pipe's SAUCE record as a file's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad::e2e {
namespace {

bool anyRowHolds(const ViewerSession& session, std::string_view text) {
  for (int row = 1; row <= 25; ++row)
    if (session.rowText(row).find(text) != std::string::npos) return true;
  return false;
}

// Long enough at the slowest pace that the replay is still under way when the keys come;
// the record follows the art with no byte 26 between, so only the SAUCE rule keeps it off
// the screen.
std::string pipedArt() {
  std::string art = "\x1b[2J\x1b[3;5HPIPED\r\n";
  for (int row = 0; row < 20; ++row)
    art += std::string(70, static_cast<char>('a' + row)) + "\r\n";
  testing::SauceFields sauce;
  sauce.title = "Down the pipe";
  return art + testing::sauceBlock(sauce);
}

TEST(PipeE2E, ArtFromAPipeReplaysWithTheKeysFromTheTerminal) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  ViewerOptions options;
  options.pipedFrom = dir.write("piped.ans", pipedArt());
  options.arguments = {"--no-title", "--pace=41", "-"};
  ViewerSession session(options);
  ASSERT_TRUE(session.waitForText(3, 5, "PIPED")) << session.dump();
  // Enter finishes the replay at once: the keys reach the viewer though stdin is the pipe.
  session.send("\r");
  ASSERT_TRUE(session.waitForText(25, 8, "[A] Again")) << session.dump();
  EXPECT_TRUE(session.showsAt(23, 1, std::string(70, 't'))) << session.dump();
  EXPECT_FALSE(anyRowHolds(session, "SAUCE00")) << session.dump();
  session.send("I");
  ASSERT_TRUE(session.waitFor([&] { return anyRowHolds(session, "Down the pipe"); }))
      << session.dump();
  session.send("x");
  session.send("\x1b");
  const auto exit = session.waitExit();
  EXPECT_TRUE(session.showsAt(1, 1, "Any comments or suggestions?")) << session.dump();
  expectTerminalGivenBack(session, exit);
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The exports and --info take "-" too: the same output as for the file, but for its name.
TEST(PipeE2E, TheExportsAndInfoReadAPipeAsTheyReadAFile) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  const std::string art = dir.write("piped.ans", pipedArt());
  const std::string viewer(kFastViewerBinary);
  const auto run = [&](const std::string& command, const std::string& out) {
    const std::string line = "cd '" + dir.path().string() + "' && " + command + " > " + out;
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return readWhole((dir.path() / out).string());
  };
  const std::string fromFile = run(viewer + " --dump piped.ans", "file.txt");
  EXPECT_NE(fromFile.find("PIPED"), std::string::npos);
  EXPECT_EQ(run("cat piped.ans | " + viewer + " --dump -", "pipe.txt"), fromFile);
  const std::string info = run("cat piped.ans | " + viewer + " --info -", "info.txt");
  EXPECT_NE(info.find("File: -\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Title: Down the pipe\n"), std::string::npos) << info;
  EXPECT_NE(info.find("File size: " + std::to_string(pipedArt().size()) + " bytes"),
            std::string::npos)
      << info;
}

}  // namespace
}  // namespace meriskad::e2e
