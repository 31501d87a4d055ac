// Looking around a finished picture in the end menu: a 24-row window over the canvas,
// moved by the scrolling keys and stopped at both ends, the menu's keys readable beside
// the window's position, and the screen as the replay left it for whatever follows.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "art/LoadFailure.hpp"
#include "console/Canvas.hpp"
#include "console/Console.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/CanvasWindow.hpp"
#include "screens/EndMenu.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad {
namespace {

using testing::SimulatedPlatform;

TEST(CanvasWindowTest, TheKeysMoveTheWindowAndStopAtBothEnds) {
  struct Step {
    const char* what;
    void (*move)(CanvasWindow&);
    int top;
  };
  // 142 rows, the screen starting at row 119: the window starts at the bottom.
  CanvasWindow window(142, 119);
  EXPECT_TRUE(window.atBottom());
  EXPECT_TRUE(window.onScreen());
  const std::vector<Step> steps = {
      {"Down at the bottom", [](CanvasWindow& w) { w.scrollBy(1); }, 119},
      {"Page Down at the bottom", [](CanvasWindow& w) { w.scrollBy(24); }, 119},
      {"Page Up", [](CanvasWindow& w) { w.scrollBy(-24); }, 95},
      {"Up", [](CanvasWindow& w) { w.scrollBy(-1); }, 94},
      {"Home", [](CanvasWindow& w) { w.toTop(); }, 1},
      {"Up at the top", [](CanvasWindow& w) { w.scrollBy(-1); }, 1},
      {"Page Up at the top", [](CanvasWindow& w) { w.scrollBy(-24); }, 1},
      {"Page Down", [](CanvasWindow& w) { w.scrollBy(24); }, 25},
      {"End", [](CanvasWindow& w) { w.toBottom(); }, 119},
      {"Page Up near the top", [](CanvasWindow& w) { w.scrollBy(-24 * 5 + 10); }, 9},
      {"Page Up to past the top", [](CanvasWindow& w) { w.scrollBy(-24); }, 1},
  };
  for (const Step& step : steps) {
    step.move(window);
    EXPECT_EQ(window.top(), step.top) << step.what;
  }
  window.scrollBy(3);
  EXPECT_EQ(window.positionText(), "rows 4-27 of 142");
}

TEST(CanvasWindowTest, ArtShorterThanTheWindowCannotMove) {
  CanvasWindow window(10, 1);
  EXPECT_EQ(window.rows(), CanvasWindow::kRows);
  for (const int count : {-1, 1, 24, -24}) {
    window.scrollBy(count);
    EXPECT_EQ(window.top(), 1) << count;
  }
  window.toBottom();
  EXPECT_TRUE(window.atBottom() && window.onScreen());
}

TEST(CanvasWindowTest, LeftAndRightPanAcrossWideArtAndStopAtItsEdges) {
  CanvasWindow window(29, 6, 160);
  EXPECT_TRUE(window.atBottomLeft());
  window.panBy(-40);
  EXPECT_EQ(window.firstColumn(), 1);
  window.panBy(40);
  EXPECT_EQ(window.firstColumn(), 41);
  EXPECT_FALSE(window.atBottomLeft() || window.onScreen());
  window.panBy(40);
  window.panBy(40);
  EXPECT_EQ(window.firstColumn(), 81);  // columns 81-160, the right edge
  EXPECT_EQ(window.positionText(), "rows 6-29/29 cols 81-160/160");
  // Art of 80 columns cannot pan; the widest and tallest position still fits beside the keys.
  CanvasWindow narrow(142, 119);
  narrow.panBy(40);
  EXPECT_EQ(narrow.firstColumn(), 1);
  CanvasWindow widest(Canvas::kMaxRows * 80 / 255, 1, 255);
  widest.toBottom();
  widest.panBy(1000);
  EXPECT_EQ(widest.positionText(), "rows 3114-3137/3137 cols 176-255/255");
  EXPECT_LE(widest.positionText().size() + 1, kEndMenuScrolledText.size() - 40);
}

std::string numberedLines(int count) {
  std::string art;
  for (int n = 1; n <= count; ++n)
    art += "line " + std::to_string(n) + "\r\n";
  return art;
}

class EndMenuScrollTest : public ::testing::Test {
 protected:
  SimulatedPlatform platform;
  Console console{platform};

  // Art drawn from row 1 with the stream left open, as a finished replay leaves it.
  void drawArt(std::string_view art) {
    console.clearScreen();
    console.openConsoleStream();
    console.streamWrite(art);
  }
  std::string shownRow(int row) const {
    const std::string text = console.shownScreen().rowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::string menuRow() const { return console.shownScreen().rowText(25).substr(1, 77); }
};

TEST_F(EndMenuScrollTest, HomeShowsTheFirstRowsAndEndTheScreenAsTheReplayLeftIt) {
  drawArt(numberedLines(100));  // the last CR LF leaves row 25 blank
  EndMenu menu(console);
  const ScreenCells screen = console.screen();
  EXPECT_EQ(menuRow(), kEndMenuText);

  EXPECT_EQ(menu.take(keys::kHome), std::nullopt);
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(shownRow(row), "line " + std::to_string(row)) << row;
  EXPECT_EQ(menuRow(),
            "  [A] Again   [L] Load File   [Esc] Quit                    rows 1-24 of 100 ");
  for (int row = 1; row <= 24; ++row)  // the screen under the window is untouched
    EXPECT_EQ(console.screen().rowText(row), screen.rowText(row)) << row;

  menu.take(keys::kDownArrow);
  EXPECT_EQ(shownRow(1), "line 2");
  EXPECT_EQ(shownRow(24), "line 25");
  menu.take(keys::kPageDown);
  EXPECT_EQ(shownRow(1), "line 26");

  menu.take(keys::kEnd);
  EXPECT_TRUE(console.shownScreen() == screen);
  EXPECT_EQ(shownRow(24), "line 100");
  EXPECT_EQ(menuRow(), kEndMenuText);
}

TEST_F(EndMenuScrollTest, TheWheelMovesTheWindowThreeRowsANotchAndStopsAtBothEnds) {
  drawArt(numberedLines(40));
  EndMenu menu(console);
  const int bottom = menu.window().top();
  ASSERT_EQ(shownRow(1), "line " + std::to_string(bottom));
  const struct {
    KeyString key;
    int top;
  } steps[] = {{keys::kWheelUp, bottom - 3},
               {keys::kWheelUp, bottom - 6},
               {keys::kWheelDown, bottom - 3},
               {keys::kHome, 1},
               {keys::kWheelUp, 1},
               {keys::kWheelDown, 4},
               {keys::kEnd, bottom},
               {keys::kWheelDown, bottom}};
  for (const auto& step : steps) {
    EXPECT_EQ(menu.take(step.key), std::nullopt) << step.key;
    EXPECT_EQ(menu.window().top(), step.top) << step.key;
    EXPECT_EQ(shownRow(1), "line " + std::to_string(step.top)) << step.key;
  }
  menu.take(keys::kWheelUp);
  EXPECT_NE(menuRow().find("rows " + std::to_string(bottom - 3) + "-"), std::string::npos)
      << menuRow();
}

TEST_F(EndMenuScrollTest, KeysThatCannotMoveTheWindowSendNothing) {
  drawArt(numberedLines(60));
  EndMenu menu(console);
  std::size_t sent = platform.output().size();
  for (const KeyString& key : {keys::kDownArrow, keys::kPageDown, keys::kEnd, keys::kWheelDown}) {
    menu.take(key);
    EXPECT_EQ(platform.output().size(), sent) << key << " at the bottom";
  }
  menu.take(keys::kHome);
  sent = platform.output().size();
  for (const KeyString& key : {keys::kUpArrow, keys::kPageUp, keys::kHome, keys::kWheelUp}) {
    menu.take(key);
    EXPECT_EQ(platform.output().size(), sent) << key << " at the top";
  }
  EXPECT_EQ(shownRow(1), "line 1");
}

// Art that ends on row 25 (most full-screen art, all that ends without a line end) has
// a row under the menu: the menu still opens with its own line, the screen as the replay
// left it; the position shows only once a key has moved the window, until it is back.
TEST_F(EndMenuScrollTest, AnArtRowUnderTheMenuCanBeScrolledIntoView) {
  for (const bool playlist : {false, true}) {
    SCOPED_TRACE(playlist ? "in a playlist" : "alone");
    SimulatedPlatform p;
    Console con(p);
    con.clearScreen();
    con.openConsoleStream();
    con.streamWrite(numberedLines(39) + "last row");
    const PlaylistPlace place{3, 8, "NAME", true, true};
    const std::string home = playlist ? playlistMenuLine(place) : std::string(kEndMenuText);
    const auto row = [&](int r) { return con.shownScreen().rowText(r); };
    EndMenu menu(con, {}, playlist ? std::optional(place) : std::nullopt);
    EXPECT_TRUE(con.shownScreen().rowText(24).starts_with("line 39"));
    EXPECT_EQ(row(25).substr(1, 77), home);
    menu.take(keys::kEnd);
    EXPECT_TRUE(row(24).starts_with("last row"));
    EXPECT_TRUE(row(1).starts_with("line 17"));
    EXPECT_EQ(row(25).substr(1, 77),
              "  [A] Again   [L] Load File   [Esc] Quit                    rows 17-40 of 40 ");
    menu.take(keys::kUpArrow);
    EXPECT_TRUE(con.shownScreen() == con.screen());
    EXPECT_EQ(row(25).substr(1, 77), home);
    menu.take(keys::kHome);
    menu.take(keys::kEnd);
    EXPECT_EQ(menu.take(keys::kEscape), EndMenuChoice::quit);
  }
}

// Every corpus file, replayed to its end, opens the end menu on its own line, alone and
// in a playlist.
TEST(EndMenuCorpusTest, EveryPieceOpensTheMenuOnItsOwnLine) {
  namespace fs = std::filesystem;
  const fs::path corpus = MERISKAD_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int pieces = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.starts_with("MANIFEST") || name == "README.md" ||
        name.ends_with(".png") || name.ends_with(".bin") || name.ends_with(".txt"))
      continue;
    SCOPED_TRACE(entry.path().string());
    RecordTable table;
    ArtDetails details;
    try {
      details = loadArtFile(table, entry.path().string());
    } catch (const LoadFailure&) {
      continue;
    }
    // Enter finishes the replay at once, as it leaves the screen at its end.
    SimulatedPlatform platform;
    platform.type("\r");
    Console console(platform);
    PaceValue pace(PaceValue::kFastest);
    ASSERT_EQ(replayArt(console, table, pace, replayModesFor(details, IceColours::asRecorded)),
              PassOutcome::completed);
    const EndMenu alone(console);
    EXPECT_EQ(console.shownScreen().rowText(25).substr(1, 77), kEndMenuText);
    const PlaylistPlace place{3, 8, name, true, true};
    const EndMenu inPlaylist(console, {}, place);
    EXPECT_EQ(console.shownScreen().rowText(25).substr(1, 77), playlistMenuLine(place));
    ++pieces;
  }
  EXPECT_GT(pieces, 30);
}

TEST_F(EndMenuScrollTest, AnyPositionLeavesByTheMenusKeysFromTheScreenAsItWas) {
  struct Case {
    KeyString key;
    EndMenuChoice choice;
  };
  for (const Case& c :
       {Case{KeyString('a'), EndMenuChoice::again}, Case{KeyString('L'), EndMenuChoice::loadFile},
        Case{keys::kEscape, EndMenuChoice::quit}}) {
    SimulatedPlatform p;
    Console con(p);
    con.clearScreen();
    con.openConsoleStream();
    con.streamWrite(numberedLines(80));
    EndMenu menu(con);
    const ScreenCells screen = con.screen();
    menu.take(keys::kHome);
    menu.take(keys::kPageDown);
    EXPECT_EQ(menu.take(c.key), c.choice) << c.key;
    EXPECT_TRUE(con.shownScreen() == con.screen()) << c.key;
    if (c.choice == EndMenuChoice::loadFile) {
      // The prompt goes on row 24 of the picture the replay left, under the plain menu.
      EXPECT_TRUE(con.screen() == screen);
      EXPECT_EQ(con.screen().rowText(25).substr(1, 77), kEndMenuText);
    }
  }
}

TEST_F(EndMenuScrollTest, RightAndLeftShowTheColumnsOfWideArtPast80) {
  DeviceModes wide;
  wide.columns = 160;
  console.setStreamModes(wide);
  std::string art;
  for (int n = 1; n <= 30; ++n)
    art += std::string(80, static_cast<char>('a' + n % 26)) +
           std::string(80, static_cast<char>('A' + n % 26));
  drawArt(art);
  EndMenu menu(console);
  EXPECT_EQ(menuRow(), kEndMenuText);
  const std::string lastRow = shownRow(24);
  EXPECT_EQ(lastRow, std::string(80, 'e'));  // row 30's first half
  menu.take(keys::kRightArrow);
  EXPECT_EQ(shownRow(24), std::string(40, 'e') + std::string(40, 'E'));
  EXPECT_NE(menuRow().find("cols 41-120/160"), std::string::npos) << menuRow();
  menu.take(keys::kRightArrow);
  EXPECT_EQ(shownRow(24), std::string(80, 'E'));
  const std::size_t sent = platform.output().size();
  menu.take(keys::kRightArrow);  // at the right edge
  EXPECT_EQ(platform.output().size(), sent);
  menu.take(keys::kHome);
  EXPECT_EQ(shownRow(1), std::string(80, 'B'));
  menu.take(keys::kLeftArrow);
  menu.take(keys::kLeftArrow);
  menu.take(keys::kEnd);
  EXPECT_TRUE(console.shownScreen() == console.screen());
  EXPECT_EQ(menuRow(), kEndMenuText);
}

// 30 rows of 160 columns: each row's first half in small letters, its second in capitals.
std::string halvesArt() {
  std::string art;
  for (int n = 1; n <= 30; ++n)
    art += std::string(80, static_cast<char>('a' + n % 26)) +
           std::string(80, static_cast<char>('A' + n % 26));
  return art;
}

// halvesArt drawn at 160 columns on a terminal of `size`, as a finished replay leaves it.
struct WideArtDrawn {
  explicit WideArtDrawn(TerminalSize size) {
    platform.setTerminalSize(size);
    console = std::make_unique<Console>(platform);
    DeviceModes wide;
    wide.columns = 160;
    console->setStreamModes(wide);
    console->clearScreen();
    console->openConsoleStream();
    console->streamWrite(halvesArt());
  }
  SimulatedPlatform platform;
  std::unique_ptr<Console> console;
};

std::string rowText(const ScreenCells& cells, int row) {
  const std::string text = cells.rowText(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// On a terminal wider than the screen the window is as wide as the terminal, up to the
// art's own width, from the moment the menu opens.
TEST(EndMenuWideTerminalTest, WideArtFillsTheTerminalAndPansByHalfTheWindow) {
  WideArtDrawn drawn({25, 120});
  SimulatedPlatform& platform = drawn.platform;
  Console& console = *drawn.console;
  EndMenu menu(console);
  const ScreenCells screen = console.screen();
  const auto shown = [&] { return console.shownScreen(); };
  ASSERT_EQ(shown().columns(), 120);
  EXPECT_EQ(rowText(shown(), 24), std::string(80, 'e') + std::string(40, 'E'));
  EXPECT_EQ(shown().rowText(25).substr(1, 77), kEndMenuText);
  EXPECT_EQ(shown().rowText(25).substr(80), std::string(40, ' '));  // the menu's row ends at 80
  for (int row = 1; row <= 24; ++row)  // the screen under the window: the first 80 columns
    EXPECT_EQ(screen.rowText(row), shown().rowText(row).substr(0, 80)) << row;

  menu.take(keys::kRightArrow);  // half of 120 would pass the edge: columns 41-160
  EXPECT_EQ(rowText(shown(), 24), std::string(40, 'e') + std::string(80, 'E'));
  EXPECT_NE(shown().rowText(25).find("cols 41-160/160"), std::string::npos);
  const std::size_t sent = platform.output().size();
  menu.take(keys::kRightArrow);
  EXPECT_EQ(platform.output().size(), sent);

  // The terminal narrows: the window keeps its left edge, the position says what it shows
  // now, and the next key pans by half of the new width.
  const Console::WindowKeysOn windowKeys(console);
  platform.setTerminalSize({25, 100});
  platform.signalAt(Nanoseconds(0), SimulatedPlatform::Signal::resize);
  ASSERT_EQ(menu.take(console.waitForKey()), std::nullopt);  // the resize, told as a key
  ASSERT_EQ(shown().columns(), 100);
  EXPECT_EQ(rowText(shown(), 24), std::string(40, 'e') + std::string(60, 'E'));
  EXPECT_NE(shown().rowText(25).find("cols 41-140/160"), std::string::npos);
  menu.take(keys::kRightArrow);
  EXPECT_EQ(rowText(shown(), 24), std::string(20, 'e') + std::string(80, 'E'));
  EXPECT_NE(shown().rowText(25).find("cols 61-160/160"), std::string::npos);
  menu.take(keys::kLeftArrow);
  menu.take(keys::kLeftArrow);
  EXPECT_EQ(rowText(shown(), 24), std::string(80, 'e') + std::string(20, 'E'));

  // Leaving gives back the screen as the replay left it, 80 columns wide.
  EXPECT_EQ(menu.take(KeyString('A')), EndMenuChoice::again);
  EXPECT_EQ(shown().columns(), kScreenColumns);
  EXPECT_TRUE(shown() == screen);
}

// An 80-column terminal shows the screen as the replay left it; grown wider while the menu
// waits, it shows more of the art at once, and narrowed again, the screen as before.
TEST(EndMenuWideTerminalTest, ATerminalResizedAtTheMenuShowsAsMuchOfTheArtAsItHolds) {
  WideArtDrawn drawn({25, 80});
  SimulatedPlatform& platform = drawn.platform;
  Console& console = *drawn.console;
  const auto resizeTo = [&](int columns) {
    platform.lookThenTypeWhenIdle(
        [&platform, columns] {
          platform.resizeNow({25, columns});
        },
        "x");  // no key of the menu's
  };
  const auto expectShown = [&](int columns, const std::string& firstRow) {
    platform.lookThenTypeWhenIdle(
        [&console, columns, firstRow] {
          EXPECT_EQ(console.shownScreen().columns(), columns);
          EXPECT_EQ(rowText(console.shownScreen(), 1), firstRow);
        },
        "");
  };
  resizeTo(200);
  expectShown(160, std::string(80, 'h') + std::string(80, 'H'));
  resizeTo(120);
  expectShown(120, std::string(80, 'h') + std::string(40, 'H'));
  resizeTo(80);
  expectShown(kScreenColumns, std::string(80, 'h'));
  platform.typeWhenIdle("a");
  EXPECT_EQ(showEndMenu(console), EndMenuChoice::again);
}

TEST(EndMenuWideTerminalTest, ATerminalWiderThanTheArtShowsAllOfItAndNeverPans) {
  WideArtDrawn drawn({25, 200});
  SimulatedPlatform& platform = drawn.platform;
  Console& console = *drawn.console;
  EndMenu menu(console);
  ASSERT_EQ(console.shownScreen().columns(), 160);
  EXPECT_EQ(rowText(console.shownScreen(), 1), std::string(80, 'h') + std::string(80, 'H'));
  const std::size_t sent = platform.output().size();
  menu.take(keys::kRightArrow);
  EXPECT_EQ(platform.output().size(), sent);
  menu.take(keys::kHome);  // the whole width in sight: the position needs no columns
  EXPECT_NE(console.shownScreen().rowText(25).find("rows 1-24 of 30 "), std::string::npos);
  EXPECT_EQ(rowText(console.shownScreen(), 1), std::string(80, 'b') + std::string(80, 'B'));
}

// Art of 80 columns keeps today's menu on any terminal: the screen itself, not a window.
TEST(EndMenuWideTerminalTest, NarrowArtOnAWideTerminalOpensOnTheScreenAsBefore) {
  SimulatedPlatform platform;
  platform.setTerminalSize({25, 200});
  Console console(platform);
  console.clearScreen();
  console.openConsoleStream();
  console.streamWrite(numberedLines(40));
  EndMenu menu(console);
  EXPECT_EQ(console.shownScreen().columns(), kScreenColumns);
  menu.take(keys::kHome);
  EXPECT_EQ(console.shownScreen().columns(), kScreenColumns);
  EXPECT_EQ(rowText(console.shownScreen(), 1), "line 1");
}

TEST_F(EndMenuScrollTest, AfterAgainTheNextMenuStartsAtTheBottomOfTheNewPassAlone) {
  const RecordTable table = splitIntoRecords(numberedLines(60));
  PaceValue pace(PaceValue::kFastest);
  ASSERT_EQ(replayArt(console, table, pace), PassOutcome::completed);
  const int rows = console.canvas().rows();
  {
    EndMenu menu(console);
    menu.take(keys::kHome);
    ASSERT_EQ(menu.take(KeyString('A')), EndMenuChoice::again);
  }
  EXPECT_TRUE(console.shownScreen() == console.screen());
  ASSERT_EQ(replayArt(console, table, pace), PassOutcome::completed);
  EXPECT_EQ(console.canvas().rows(), rows);  // nothing of the first pass is kept
  EndMenu menu(console);
  EXPECT_TRUE(menu.window().atBottom());
  EXPECT_TRUE(console.shownScreen() == console.screen());
  EXPECT_EQ(menuRow(), kEndMenuText);
  menu.take(keys::kHome);
  EXPECT_EQ(shownRow(1), "");  // the reset's CR LF starts the art on row 2
  EXPECT_EQ(shownRow(2), "line 1");
}

// The window is one more frame for the renderer: only rows that change are sent, and a
// one-row step moves the terminal's rows instead of drawing them again.
TEST_F(EndMenuScrollTest, PageDownOnATallPieceSendsAboutAScreenfulAndARowStepEitherWayLess) {
  std::string art;
  for (int n = 1; n <= 200; ++n)
    art += "\x1b[3" + std::to_string(n % 8) + "m" +
           std::string(79, static_cast<char>('A' + n % 26)) + "\r\n";
  drawArt(art);
  EndMenu menu(console);
  menu.take(keys::kHome);
  std::size_t before = platform.output().size();
  menu.take(keys::kPageDown);
  const std::size_t pageDown = platform.output().size() - before;
  // 24 rows of 79 glyphs, plus a colour and a move for each row and the menu line.
  EXPECT_GE(pageDown, 24U * 79);
  EXPECT_LE(pageDown, 24U * 79 + 24U * 16 + 200);
  before = platform.output().size();
  menu.take(keys::kDownArrow);
  EXPECT_LE(platform.output().size() - before, 2U * 79 + 200);
  before = platform.output().size();
  menu.take(keys::kWheelDown);  // three new rows
  EXPECT_LE(platform.output().size() - before, 4U * 79 + 200);
  // Back up: the rows move down, and only the ones that come in are drawn.
  before = platform.output().size();
  menu.take(keys::kUpArrow);
  EXPECT_LE(platform.output().size() - before, 2U * 79 + 200);
  before = platform.output().size();
  menu.take(keys::kWheelUp);
  EXPECT_LE(platform.output().size() - before, 4U * 79 + 200);
}

}  // namespace
}  // namespace meriskad
