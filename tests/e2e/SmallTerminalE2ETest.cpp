// The program in terminals smaller than its 80x25 screen, as xterm opens them: row 25
// (the title's prompt, the key help, the end menu, in forms that fit) on the terminal's
// last row, the rows above a window that keeps the art being drawn in sight; at 80x25
// nothing of it shows.

#include <gtest/gtest.h>

#include <string>

#include "screens/EndMenu.hpp"
#include "screens/KeyHelpLine.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad::e2e {
namespace {

// Rows 1-24 each named, the cursor left at the start of row 24.
std::string namedRows() {
  std::string art;
  for (int row = 1; row <= 24; ++row)
    art += "\x1b[" + std::to_string(row) + ";1Hrow " + std::to_string(row);
  return art + "\x1b[24;1H";
}

struct Size {
  int rows;
  int columns;
};

class SmallTerminalTest : public ::testing::TestWithParam<Size> {};

TEST_P(SmallTerminalTest, RowTwentyFiveIsOnTheLastRowAndTheWindowFollowsTheArt) {
  MERISKAD_REQUIRE_VIEWER();
  const Size size = GetParam();
  testing::TempDirectory dir;
  dir.write("art.ans", namedRows());
  ViewerOptions options;
  options.clock = ViewerClock::fastTitleOnly;  // the replay at its pace, for the ?
  options.rows = size.rows;
  options.columns = size.columns;
  options.arguments = {"art.ans"};
  options.workingDirectory = dir.path().string();
  ViewerSession run(options);
  const auto lastRowHas = [&](std::string_view text) {
    return run.waitFor([&] { return run.rowText(size.rows).find(text) != std::string::npos; }, 10s);
  };
  // The title's prompt; it gives up by itself, and the replay starts.
  ASSERT_TRUE(lastRowHas("Strike Any Key")) << run.dump();
  ASSERT_TRUE(run.waitFor([&] { return run.showsAt(1, 1, "row 1"); }, 10s)) << run.dump();
  run.send("?");
  ASSERT_TRUE(lastRowHas("[+] Faster")) << run.dump();
  // The menu's line in the form that fits, "[Esc] Quit" whole on it.
  const std::string menu = endMenuLine(keyHelpRoom(size.columns));
  ASSERT_TRUE(lastRowHas(menu.substr(0, menu.find_last_not_of(' ') + 1))) << run.dump();
  EXPECT_TRUE(lastRowHas("[Esc] Quit")) << run.dump();
  // The art's last row, 24, was drawn into sight: on the row above the menu.
  EXPECT_EQ(run.rowText(size.rows - 1).substr(0, 7), "row 24 ") << run.dump();
  EXPECT_EQ(run.rowText(size.rows - 1 - 4).substr(0, 7), "row 20 ") << run.dump();

  // Back at 80x25 the terminal shows the screen as it is.
  run.pty().resize(25, 80);
  run.screen().resize(25, 80);
  // The menu's line may come a frame before the window's rows: wait for the whole screen.
  const auto showsEveryRow = [&] {
    for (int row = 1; row <= 24; ++row)
      if (!run.showsAt(row, 1, "row " + std::to_string(row) + " ")) return false;
    return run.showsAt(25, 2, kEndMenuText);
  };
  EXPECT_TRUE(run.waitFor(showsEveryRow, 5s)) << run.dump();
  run.send("\x1b");
  ASSERT_TRUE(run.waitFor([&] { return run.showsAt(1, 1, "Any comments"); }, 5s)) << run.dump();
  expectTerminalGivenBack(run, run.waitExit(5s));
}

INSTANTIATE_TEST_SUITE_P(, SmallTerminalTest, ::testing::Values(Size{24, 80}, Size{20, 60}),
                         [](const auto& param) {
                           return std::to_string(param.param.columns) + "x" +
                                  std::to_string(param.param.rows);
                         });

}  // namespace
}  // namespace meriskad::e2e
