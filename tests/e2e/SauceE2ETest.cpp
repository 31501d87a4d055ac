// What a file's SAUCE record shows through the real binary: the end menu's information
// box on I, gone again on the next key with the picture exactly as it was, and
// `meriskad --info`, which prints the fields without touching the terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "console/ScreenCells.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kUsCia = fs::path(kCorpusDir) / "reference/image-textmode/US-CIA.LGO";

std::vector<SeenCell> everyCell(const ViewerSession& session) {
  std::vector<SeenCell> cells;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      cells.push_back(seenCell(session.screen(), row, column));
  return cells;
}

// Whether every cell looks as it did to a person: a blank's foreground and a full block's
// background are nobody's business, and the renderer may send them as it likes.
bool looksAsBefore(const ViewerSession& session, const std::vector<SeenCell>& before) {
  const std::vector<SeenCell> now = everyCell(session);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const SeenCell& was = before[i];
    if (!looksLike(now[i], was.glyph, was.foreground, was.background, was.blink)) return false;
  }
  return true;
}

bool anyRowHolds(const ViewerSession& session, std::string_view text) {
  for (int row = 1; row <= kScreenRows; ++row)
    if (session.rowText(row).find(text) != std::string::npos) return true;
  return false;
}

TEST(SauceE2E, TheInfoBoxComesOnIAndTheNextKeyLeavesThePictureExactly) {
  MERISKAD_REQUIRE_VIEWER();
  if (!fs::exists(kUsCia)) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  ViewerOptions options;
  options.arguments = {"--pace=1", kUsCia.string()};
  ViewerSession session(options);
  ASSERT_TRUE(session.passTitle()) << session.dump();
  ASSERT_TRUE(session.waitFor([&] { return session.showsAt(25, 8, "[A] Again"); }, 30s))
      << session.dump();
  session.pty().pump(100ms);
  const std::vector<SeenCell> picture = everyCell(session);
  const std::string menu = session.rowText(25);

  session.send("I");
  ASSERT_TRUE(session.waitFor([&] { return anyRowHolds(session, "i used icecolor prst."); }))
      << session.dump();
  EXPECT_TRUE(anyRowHolds(session, "iCE colours:"));
  EXPECT_TRUE(anyRowHolds(session, "1999-01-30"));
  EXPECT_EQ(session.rowText(25), menu);

  session.send("x");
  ASSERT_TRUE(session.waitFor([&] { return looksAsBefore(session, picture); })) << session.dump();
  // The x only closed the box: the menu still waits, and Escape quits from it.
  session.pty().pump(100ms);
  EXPECT_TRUE(looksAsBefore(session, picture));
  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit(10s));
}

TEST(SauceE2E, InfoPrintsTheFieldsAndLeavesTheTerminalAlone) {
  MERISKAD_REQUIRE_VIEWER();
  if (!fs::exists(kUsCia)) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  ViewerOptions options;
  options.clock = ViewerClock::real;
  options.arguments = {"--info", kUsCia.string()};
  ViewerSession session(options);
  const auto exit = session.waitExit(10s);
  const std::string& transcript = session.pty().transcript();
  for (const std::string_view line :
       {"File size: 4707 bytes\r\n", "Title: i used icecolor prst.\r\n", "Date: 1999-01-30\r\n",
        "Size: 80 × 23\r\n", "iCE colours: on\r\n"})
    EXPECT_NE(transcript.find(line), std::string::npos) << line << "\n" << transcript;
  EXPECT_EQ(transcript.find('\x1b'), std::string::npos) << "a sequence reached the terminal";
  expectTerminalGivenBack(session, exit);
}

TEST(SauceE2E, InfoOnAFileThatCannotBeReadFails) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  ViewerOptions options;
  options.clock = ViewerClock::real;
  options.arguments = {"--info", (dir.path() / "missing.ans").string()};
  ViewerSession session(options);
  const auto exit = session.waitExit(10s);
  EXPECT_NE(session.pty().transcript().find("meriskad: cannot read "), std::string::npos);
  expectTerminalGivenBack(session, exit, 1);
}

}  // namespace
}  // namespace meriskad::e2e
