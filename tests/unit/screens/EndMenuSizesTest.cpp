// The end menu on terminals of other sizes than the screen's 80x25: its window over the
// canvas takes every row above the terminal's last and every column it has, the menu's
// line fits on that last row, Left and Right pan whenever the art is wider than the
// terminal, and a resize while the menu waits refits all of it. Everything is read through
// an independent terminal of that size.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/Console.hpp"
#include "screens/EndMenu.hpp"
#include "screens/KeyHelpLine.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad {
namespace {

using testing::SimulatedPlatform;

// 100 rows of 80 columns: "L7" at the left of row 7, "R7" ending at its column 80, dots
// between; the last line end leaves the screen's row 25 blank.
std::string markedRows() {
  std::string art;
  for (int n = 1; n <= 100; ++n) {
    const std::string left = "L" + std::to_string(n), right = "R" + std::to_string(n);
    art += left + std::string(80 - left.size() - right.size(), '.') + right;
  }
  return art;
}

std::string trimmed(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The art drawn as a finished replay leaves it, on a terminal of `size` that the bytes
// sent are fed to.
struct DrawnArt {
  explicit DrawnArt(TerminalSize size) : terminal(size.rows, size.columns) {
    platform.setTerminalSize(size);
    console = std::make_unique<Console>(platform);
    console->clearScreen();
    console->openConsoleStream();
    console->streamWrite(markedRows());
  }
  // What the terminal shows on `row`, trimmed, once every byte sent so far has reached it.
  std::string row(int row) {
    terminal.feed(std::string_view(platform.output()).substr(fed));
    fed = platform.output().size();
    return trimmed(terminal.rowText(row));
  }
  SimulatedPlatform platform;
  std::unique_ptr<Console> console;
  test::VtermScreen terminal;
  std::size_t fed = 0;
};

TEST(EndMenuSizes, TheWindowTakesTheWholeTerminalAndPansWhereTheArtIsWider) {
  struct Case {
    TerminalSize size;
    int pannedLeft;  // the first column shown after Right, 1 where the art cannot pan
  };
  const Case cases[] = {
      {{25, 80}, 1}, {{24, 80}, 1}, {{20, 60}, 21}, {{12, 40}, 21}, {{50, 160}, 1},
  };
  for (const Case& c : cases) {
    const int rows = c.size.rows, columns = c.size.columns;
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    DrawnArt art(c.size);
    EndMenu menu(*art.console);
    const int window = rows - 1;
    // At home the window ends where the screen ends, the art's last row over the menu.
    EXPECT_EQ(art.row(window).substr(0, 4), "L100");
    EXPECT_EQ(art.row(1).substr(0, 3), "L" + std::to_string(101 - window));
    EXPECT_EQ(art.row(rows), trimmed(" " + endMenuLine(keyHelpRoom(columns))));
    EXPECT_NE(art.row(rows).find("[Esc] Quit"), std::string::npos);

    menu.take(keys::kHome);
    EXPECT_EQ(art.row(1).substr(0, 3), "L1.");
    EXPECT_EQ(art.row(window).substr(0, 3), "L" + std::to_string(window));
    const std::string scrolled = art.row(rows);
    EXPECT_NE(scrolled.find("[Esc] Quit"), std::string::npos) << scrolled;
    EXPECT_NE(scrolled.find("1-" + std::to_string(window)), std::string::npos) << scrolled;
    menu.take(keys::kPageDown);
    EXPECT_EQ(art.row(1).substr(0, 3), "L" + std::to_string(window + 1));
    EXPECT_EQ(menu.window().top(), window + 1);

    menu.take(keys::kRightArrow);
    EXPECT_EQ(menu.window().firstColumn(), c.pannedLeft);
    if (c.pannedLeft > 1) {
      const std::string columnsShown =
          std::to_string(c.pannedLeft) + "-" + std::to_string(c.pannedLeft + columns - 1) + "/80";
      // Where there is room beside the keys, which come first.
      EXPECT_EQ(art.row(rows).find(columnsShown) != std::string::npos, columns >= 60)
          << art.row(rows);
      EXPECT_NE(art.row(rows).find("[A]"), std::string::npos) << art.row(rows);
      menu.take(keys::kRightArrow);
      // At the right edge: the rows end with their marker on the terminal's last column.
      EXPECT_EQ(art.row(1).substr(static_cast<std::size_t>(columns - 3)),
                "R" + std::to_string(window + 1));
    }
    // The art's own columns only: nothing past column 80 on a wider terminal.
    EXPECT_LE(art.row(1).size(), 80u);
    menu.take(keys::kEnd);
    menu.take(keys::kLeftArrow);
    menu.take(keys::kLeftArrow);
    EXPECT_TRUE(menu.window().atHome());
    EXPECT_EQ(art.row(rows), trimmed(" " + endMenuLine(keyHelpRoom(columns))));
    // Leaving gives the screen as the replay left it back to the view: the 80x25 console,
    // row 25 on the terminal's last row or, on a taller one, on its own.
    EXPECT_EQ(menu.take(KeyString('L')), EndMenuChoice::loadFile);
    EXPECT_TRUE(art.console->shownScreen() == art.console->screen());
    EXPECT_EQ(art.row(std::min(rows, kScreenRows)),
              trimmed(" " + endMenuLine(keyHelpRoom(columns))));
    if (rows > kScreenRows) {
      EXPECT_EQ(art.row(rows), "");
    }
  }
}

// The menu waits while the terminal is made larger and smaller: each size gets its own
// window and line, from where the window was.
TEST(EndMenuSizes, AResizeWhileTheMenuWaitsRefitsTheWindowAndTheLine) {
  DrawnArt art({25, 80});
  SimulatedPlatform& platform = art.platform;
  Console& console = *art.console;
  EndMenu menu(console);
  const Console::WindowKeysOn windowKeys(console);
  const auto resizeTo = [&](TerminalSize size) {
    platform.resizeNow(size);
    ASSERT_EQ(menu.take(console.waitForKey()), std::nullopt);  // the resize, told as a key
    art.terminal.resize(size.rows, size.columns);
  };
  resizeTo({50, 160});
  EXPECT_EQ(console.shownScreen().rows(), 50);
  EXPECT_EQ(art.row(49).substr(0, 4), "L100");
  EXPECT_EQ(art.row(1).substr(0, 3), "L52");
  EXPECT_EQ(art.row(50), trimmed(" " + std::string(kEndMenuText)));
  menu.take(keys::kPageUp);
  EXPECT_EQ(art.row(1).substr(0, 2), "L3");
  EXPECT_NE(art.row(50).find("rows 3-51 of 100"), std::string::npos) << art.row(50);

  resizeTo({20, 60});  // away from home: the top kept
  EXPECT_EQ(console.shownScreen().rows(), 20);
  EXPECT_EQ(art.row(1).substr(0, 3), "L3.");
  EXPECT_EQ(art.row(19).substr(0, 3), "L21");
  EXPECT_NE(art.row(20).find("[Esc] Quit"), std::string::npos) << art.row(20);
  EXPECT_NE(art.row(20).find("3-21"), std::string::npos) << art.row(20);

  resizeTo({25, 80});
  menu.take(keys::kEnd);
  EXPECT_TRUE(console.shownScreen() == console.screen());
  EXPECT_EQ(art.row(25), trimmed(" " + std::string(kEndMenuText)));
}

}  // namespace
}  // namespace meriskad
