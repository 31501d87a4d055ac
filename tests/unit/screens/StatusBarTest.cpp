/*
 * Checks the two texts that share row 25: the status bar and the end menu that later covers it.
 * showEndMenu draws its line, waits on the simulated keyboard until a key it knows arrives, and
 * returns the choice, having closed or kept the console stream accordingly. The fixture therefore
 * opens the stream first, so that a test can see whether it was closed.
 */
#include "screens/StatusBar.hpp"

#include <gtest/gtest.h>

#include "console/Console.hpp"
#include "screens/EndMenu.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedPlatform;

class StatusBarTest : public ::testing::Test {
 protected:
  SimulatedPlatform platform;
  Console console{platform};
  void SetUp() override {
    console.clearScreen();
    console.openConsoleStream();
  }
  std::string row(int r) const { return console.screen().rowText(r); }
};

TEST_F(StatusBarTest, StatusBarFillsColumns2To78BlueOnCyan) {
  showStatusBar(console);
  // The second call shows that drawing the bar again changes nothing and leaves the cursor where
  // it was.
  showStatusBar(console);
  // Column 1 stays blank, the 77 characters of the text fill columns 2 to 78, and columns 79 and
  // 80 stay blank.
  EXPECT_EQ(row(25), " " + std::string(kStatusBarText) + "  ");
  EXPECT_EQ(row(25).substr(2, 10), "[+] Faster");
  EXPECT_EQ(row(25).substr(67, 10), "[Esc] Quit");
  for (int column = 2; column <= 78; ++column) {
    EXPECT_EQ(console.screen().at(25, column).foreground, 1) << column;
    EXPECT_EQ(console.screen().at(25, column).background, 3) << column;
  }
  EXPECT_EQ(console.screen().at(25, 1).background, 0);
  EXPECT_EQ(console.textScreen().cursor(), (Position{1, 1}));
}

TEST_F(StatusBarTest, EndMenuCoversTheStatusBarAndIgnoresOtherKeys) {
  showStatusBar(console);
  platform.type("xq\r \x1b[A\x1bOP");  // letters, Enter, Space, Up, F1
  // The a arrives only once the earlier keys have been read, so the menu must have passed over
  // each of them to return again.
  platform.typeWhenIdle("a");
  EXPECT_EQ(showEndMenu(console), EndMenuChoice::again);
  EXPECT_EQ(row(25).substr(1, 77), kEndMenuText);
  EXPECT_EQ(row(25).substr(7, 9), "[A] Again");
  EXPECT_FALSE(console.streamOpen());
}

TEST_F(StatusBarTest, EndMenuChoices) {
  struct Case {
    std::string key;
    EndMenuChoice choice;
    bool streamOpenAfter;
  };
  for (const Case& c :
       {Case{"A", EndMenuChoice::again, false}, Case{"L", EndMenuChoice::loadFile, true},
        Case{"l", EndMenuChoice::loadFile, true}, Case{"\x1b", EndMenuChoice::quit, false}}) {
    // Each case gets its own platform and console, since a stream closed by one choice would
    // otherwise carry over into the next.
    SimulatedPlatform p;
    Console con(p);
    con.clearScreen();
    con.openConsoleStream();
    p.type(c.key);
    EXPECT_EQ(showEndMenu(con), c.choice) << c.key;
    EXPECT_EQ(con.streamOpen(), c.streamOpenAfter) << c.key;
  }
}

TEST_F(StatusBarTest, EscapeBlanksTheWholeScreenAndResetsTheConsoleColours) {
  // Bold yellow on blue moves the pen away from its defaults, so the grey on black found at the
  // end proves a reset.
  console.streamWrite("\x1b[1;33;44mart");
  platform.type("\x1b");
  EXPECT_EQ(showEndMenu(console), EndMenuChoice::quit);
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(console.textScreen().cursor(), (Position{1, 1}));
  EXPECT_EQ(console.textScreen().foreground(), 7);
  EXPECT_EQ(console.textScreen().border(), 0);
  // The console's pen is back at its defaults: the next stream byte draws grey on black.
  console.openConsoleStream();
  console.streamWrite("Z");
  EXPECT_EQ(console.screen().at(2, 1).foreground, 7);
  EXPECT_EQ(console.screen().at(2, 1).background, 0);
}

TEST_F(StatusBarTest, TheWaitBlocksOnTheKeyboardWithoutATimeLimit) {
  platform.typeAt(3600s, "L");
  EXPECT_EQ(showEndMenu(console), EndMenuChoice::loadFile);
  EXPECT_EQ(platform.elapsed(), 3600s);
  // One wait on the keyboard, not thousands of polls.
  EXPECT_LE(platform.sleeps().size(), 2U);
}

// The playlist's line: the keys, then the place and as much of the name as fits in 77.
TEST(PlaylistMenuLine, ThePlaceAfterTheKeysAndTheNameCutToFit) {
  const std::string keys(kEndMenuPlaylistKeys);
  // The place and name take 15 characters, 4 for 3/41, a blank and 10 for the name; blanks fill
  // the rest of the 77.
  EXPECT_EQ(playlistMenuLine({3, 41, "US-CIA.ANS", true, true}),
            keys + "3/41 US-CIA.ANS" + std::string(77 - keys.size() - 15, ' '));
  // The place takes 9 columns and a blank follows, which leaves room for 7 characters of the name
  // before the final blank.
  const std::string cut = playlistMenuLine({1234, 5678, "a-very-long-name-indeed.ans", true, true});
  EXPECT_EQ(cut.size(), 77u);
  EXPECT_EQ(cut.substr(keys.size()), "1234/5678 a-very- ");  // the last column stays blank
  EXPECT_EQ(playlistMenuLine({1, 2, "", true, false}).size(), 77u);
}

}  // namespace
}  // namespace meriskad
