// A tall piece replayed by the real binary, then looked at whole in the end menu: Home
// must put the first 24 rows of the picture on the terminal exactly, End the last, as
// our own interpreter draws them from the same bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "art/ArtLoader.hpp"
#include "console/Canvas.hpp"
#include "console/ConsoleDevice.hpp"
#include "console/Cp437.hpp"
#include "console/Renderer.hpp"
#include "screens/CanvasWindow.hpp"
#include "screens/EndMenu.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"

namespace meriskad::e2e {
namespace {

// The whole picture a replay of the file draws: its reset, then every record.
Canvas modelCanvas(std::string_view fileBytes, int columns = kScreenColumns) {
  const RecordTable table = splitIntoRecords(fileBytes);
  ScreenCells cells;
  Canvas canvas;
  ConsoleDevice device(cells, &canvas);
  DeviceModes modes;
  modes.columns = columns;
  device.setModes(modes);
  device.write("\x1b[0m\x1b[2J\r\n");
  device.write(table.text());
  return canvas;
}

// Terminal rows 1-24 against canvas rows from `top`; of wide art, the terminal's columns
// from `firstColumn`.
::testing::AssertionResult showsCanvasRows(const test::VtermScreen& screen, const Canvas& canvas,
                                           int top, int firstColumn = 1,
                                           int columns = kScreenColumns) {
  for (int row = 1; row <= CanvasWindow::kRows; ++row) {
    const Canvas::Row& cells = canvas.row(top + row - 1);
    for (int column = 1; column <= columns; ++column) {
      const Cell& want = cells[static_cast<std::size_t>(firstColumn + column - 2)];
      const std::string glyph = want.glyph == 0 ? " " : std::string(cp437ToUtf8(want.glyph));
      const SeenCell seen = seenCell(screen, row, column);
      if (!looksLike(seen, glyph, want.foreground, want.background, want.blink)) {
        return ::testing::AssertionFailure()
               << "terminal row " << row << " column " << column << " shows " << describe(seen)
               << ", canvas row " << top + row - 1 << " column " << firstColumn + column - 1
               << " holds '" << glyph << "' " << int{want.foreground} << " on "
               << int{want.background};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CanvasE2ETest, HomeShowsTheFirst24RowsOfATallPieceAndEndItsLast) {
  MERISKAD_REQUIRE_VIEWER();
  const std::filesystem::path file =
      std::filesystem::path(kCorpusDir) / "zO-flyingEagleTutorial.ANS";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  const Canvas canvas = modelCanvas(fileBytes(file));
  ASSERT_GT(canvas.rows(), 300);  // 340 rows: far more than a screen

  ViewerOptions options;
  options.arguments = {file.string()};
  ViewerSession session(options);
  // A space ends the title's wait; eight "+" bring the pace to its fastest.
  ASSERT_TRUE(session.passTitle(" ++++++++")) << session.dump();
  // The art's last row stands under the menu: the menu opens on its own line all the
  // same, one row short of the bottom, as the replay left the screen.
  CanvasWindow window = CanvasWindow::over(canvas);
  ASSERT_FALSE(window.atBottom());
  const int home = window.top();
  ASSERT_TRUE(session.waitForText(25, 2, kEndMenuText, 30s)) << session.dump();
  const auto showsPosition = [&] {
    const std::string position = window.positionText();
    return session.waitForText(25, 78 - static_cast<int>(position.size()), position, 30s);
  };

  window.toTop();
  session.send("\x1b[H");  // Home, as xterm sends it
  ASSERT_TRUE(showsPosition()) << session.dump();
  EXPECT_TRUE(session.showsAt(25, 2, kEndMenuScrolledText.substr(0, 46)));
  session.pty().pump(100ms);
  EXPECT_TRUE(showsCanvasRows(session.screen(), canvas, 1)) << session.dump();

  // End: the art's last row in view, the window away from where the replay left it.
  window.toBottom();
  session.send("\x1b[F");
  ASSERT_TRUE(showsPosition()) << session.dump();
  session.pty().pump(100ms);
  EXPECT_TRUE(showsCanvasRows(session.screen(), canvas, window.top())) << session.dump();
  EXPECT_EQ(window.top() + CanvasWindow::kRows - 1, window.rows());
  EXPECT_EQ(window.top(), home + 1);
  // One row up is home again, under the menu's own line.
  session.send("\x1b[A");
  ASSERT_TRUE(session.waitForText(25, 2, kEndMenuText)) << session.dump();
  session.pty().pump(100ms);
  EXPECT_TRUE(showsCanvasRows(session.screen(), canvas, home)) << session.dump();
  EXPECT_EQ(test::findForeignSequence(session.pty().transcript()), std::nullopt);

  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit(10s));
}

// 40 rows of 160 columns, every column of its own glyph and colours, with a record that
// says how wide it is.
std::string wideArt() {
  std::string art;
  for (int row = 1; row <= 40; ++row) {
    for (int column = 1; column <= 160; column += 10) {
      art += "\x1b[" + std::to_string(30 + (row + column) % 8) + ";" +
             std::to_string(40 + (row + column / 10) % 8) + "m";
      for (int n = 0; n < 10; ++n)
        art.push_back(static_cast<char>(n == 0 ? '0' + (column / 10) % 10 : 0xB0 + (row + n) % 3));
    }
    art += "\x1b[0m\r\n";
  }
  testing::SauceFields fields;
  fields.width = 160;
  fields.height = 40;
  return art + "\x1a" + testing::sauceBlock(fields);
}

TEST(CanvasE2ETest, WideArtOnAWideTerminalFillsItsWidthAndPans) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  const std::string bytes = wideArt();
  const Canvas canvas = modelCanvas(bytes, 160);
  ASSERT_EQ(canvas.columns(), 160);

  ViewerOptions options;
  options.arguments = {dir.write("wide.ans", bytes)};
  options.columns = 120;
  ViewerSession session(options);
  ASSERT_TRUE(session.passTitle(" ++++++++")) << session.dump();
  const CanvasWindow window = CanvasWindow::over(canvas, 120);
  ASSERT_TRUE(session.waitForText(25, 2, kEndMenuText, 30s)) << session.dump();
  session.pty().pump(100ms);
  EXPECT_TRUE(showsCanvasRows(session.screen(), canvas, window.top(), 1, 120)) << session.dump();

  session.send("\x1b[C");  // Right: by half of 120, as far as the art's right edge
  CanvasWindow panned = window;
  panned.panBy(panned.panStep());
  const std::string position = panned.positionText();
  ASSERT_NE(position.find("cols 41-160/160"), std::string::npos) << position;
  ASSERT_TRUE(session.waitForText(25, 78 - static_cast<int>(position.size()), position))
      << session.dump();
  session.pty().pump(100ms);
  EXPECT_TRUE(showsCanvasRows(session.screen(), canvas, window.top(), 41, 120)) << session.dump();
  EXPECT_EQ(test::findForeignSequence(session.pty().transcript()), std::nullopt);

  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit(10s));
}

// The terminal's own wheel, as libvterm reports it in the form the program asked for:
// three rows a notch in the end menu, and the terminal's reports off again after the run.
TEST(CanvasE2ETest, TheMouseWheelScrollsTheEndMenusWindowOnly) {
  MERISKAD_REQUIRE_VIEWER();
  const std::filesystem::path file = std::filesystem::path(kCorpusDir) / "anst-rorschach.ans";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus at " << kCorpusDir;
  const Canvas canvas = modelCanvas(fileBytes(file));
  ASSERT_GT(canvas.rows(), CanvasWindow::kRows + 6);

  ViewerOptions options;
  options.arguments = {file.string()};
  ViewerSession session(options);
  ASSERT_TRUE(session.passTitle()) << session.dump();
  EXPECT_FALSE(session.screen().mouseReporting());  // not during the replay
  session.send("\r");                               // the rest of the art at once
  CanvasWindow window = CanvasWindow::over(canvas);
  const auto showsPosition = [&] {
    const std::string position = window.positionText();
    return session.waitForText(25, 78 - static_cast<int>(position.size()), position, 30s);
  };
  window.toTop();
  session.send("\x1b[H");  // Home
  ASSERT_TRUE(showsPosition()) << session.dump();
  ASSERT_TRUE(session.screen().mouseReporting());

  const std::string down = session.screen().wheelNotch(false, 12, 40);
  EXPECT_EQ(down, "\x1b[<65;40;12M");
  session.send(down + down);
  window.scrollBy(6);
  ASSERT_TRUE(showsPosition()) << session.dump();
  session.pty().pump(100ms);
  EXPECT_TRUE(showsCanvasRows(session.screen(), canvas, 7)) << session.dump();
  session.send(session.screen().wheelNotch(true, 1, 1));
  window.scrollBy(-3);
  ASSERT_TRUE(showsPosition()) << session.dump();
  session.pty().pump(100ms);
  EXPECT_TRUE(showsCanvasRows(session.screen(), canvas, 4)) << session.dump();

  session.send("\x1b");
  const std::optional<ChildExit> exit = session.waitExit(10s);
  EXPECT_FALSE(session.screen().mouseReporting());
  const std::string& sent = session.pty().transcript();
  EXPECT_GT(sent.rfind(Renderer::mouseWheelOff), sent.rfind(Renderer::mouseWheelOn));
  EXPECT_EQ(test::findForeignSequence(sent), std::nullopt);
  expectTerminalGivenBack(session, exit);
}

}  // namespace
}  // namespace meriskad::e2e
