// The key-help lines of row 25 on terminals narrower than 80 columns: each takes the
// longest of its forms that fits, names every key where there is room, and never cuts
// "[Esc] Quit" off; on 80 columns or more each is its own 77 columns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "console/Console.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/CanvasWindow.hpp"
#include "screens/EndMenu.hpp"
#include "screens/KeyHelpLine.hpp"
#include "screens/PaceValue.hpp"
#include "screens/StatusBar.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad {
namespace {

using testing::SimulatedPlatform;

std::string trimmed(const std::string& line) {
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(KeyHelpWidth, EachLineTakesTheLongestFormThatFits) {
  const PlaylistPlace place{3, 41, "US-CIA.ANS", true, true};
  struct Case {
    int columns;
    std::string statusBar, paused, endMenu, playlist;
  };
  const Case cases[] = {
      {80, std::string(kStatusBarText), std::string(kPausedText), std::string(kEndMenuText),
       std::string(kEndMenuPlaylistKeys) + "3/41 US-CIA.ANS"},
      {64, " [+] Faster  [-] Slower  [A] Again  [L] Load File  [Esc] Quit",
       " Paused  [Space] Go On  [Enter] Finish  [Esc] Quit",
       " [A] Again  [L] Load File  [Esc] Quit",
       " [A] Again [N] Next [P] Prev [L] Load [Esc] Quit 3/41 US-CIA."},
      {60, " [+] Faster [-] Slower [A] Again [L] Load [Esc] Quit",
       " Paused  [Space] Go On  [Enter] Finish  [Esc] Quit",
       " [A] Again  [L] Load File  [Esc] Quit",
       " [A] Again [N] Next [P] Prev [L] Load [Esc] Quit 3/41 US-"},
      {40, " [+] [-] [A] [L] [Esc] Quit", " Paused [Space] [Enter] [Esc] Quit",
       " [A] Again  [L] Load File  [Esc] Quit", " [A] [N] [P] [L] [Esc] Quit 3/41 US-C"},
      {20, " [Esc] Quit", " Paused [Esc] Quit", " [Esc] Quit", " [Esc] Quit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    const int room = keyHelpRoom(c.columns);
    EXPECT_EQ(trimmed(statusBarLine(room)), trimmed(c.statusBar));
    EXPECT_EQ(trimmed(pausedLine(room)), trimmed(c.paused));
    EXPECT_EQ(trimmed(endMenuLine(room)), trimmed(c.endMenu));
    EXPECT_EQ(trimmed(playlistMenuLine(place, room)), c.playlist);
  }
}

// Every width a terminal may have: the line fits between the row's first and last
// columns, "[Esc] Quit" whole in it, and with room for a short form all the keys.
TEST(KeyHelpWidth, EveryWidthFitsItsLineAndKeepsEscapeWhole) {
  CanvasWindow wide(3137, 1, 255, 60);
  wide.toBottom();
  wide.panBy(1000);
  const PlaylistPlace place{1234, 5678, "a-very-long-name-indeed.ans", true, true};
  for (int columns = 20; columns <= 200; ++columns) {
    SCOPED_TRACE(columns);
    const int room = keyHelpRoom(columns);
    ASSERT_LE(1 + room, std::max(columns - 1, 78));
    const struct {
      std::string line;
      std::vector<std::string_view> keys;
    } lines[] = {
        {statusBarLine(room), {"[+]", "[-]", "[A]", "[L]"}},
        {pausedLine(room), {"Paused", "[Space]", "[Enter]"}},
        {endMenuLine(room), {"[A]", "[L]"}},
        {playlistMenuLine(place, room), {"[A]", "[N]", "[P]", "[L]"}},
    };
    for (const auto& [line, keys] : lines) {
      EXPECT_EQ(line.size(), static_cast<std::size_t>(room)) << line;
      EXPECT_NE(line.find("[Esc] Quit"), std::string::npos) << line;
      if (room < 35) continue;
      for (const std::string_view key : keys)
        EXPECT_NE(line.find(key), std::string::npos) << key << " in " << line;
    }
  }
}

// The menus as the terminal shows them, through an independent terminal: the replay's
// status bar, its paused line, and the end menu at home and scrolled.
TEST(KeyHelpWidth, ASmallTerminalShowsEachLineWholeOnItsLastRow) {
  for (const TerminalSize size :
       {TerminalSize{20, 60}, TerminalSize{12, 40}, TerminalSize{24, 80}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    SimulatedPlatform platform;
    platform.setTerminalSize(size);
    test::VtermScreen terminal(size.rows, size.columns);
    std::size_t fed = 0;
    const auto lastRow = [&] {
      terminal.feed(std::string_view(platform.output()).substr(fed));
      fed = platform.output().size();
      // Column 1 is left blank, as on 80 columns.
      const std::string row = terminal.rowText(size.rows);
      EXPECT_EQ(row[0], ' ');
      return trimmed(row.substr(1));
    };
    const int room = keyHelpRoom(size.columns);
    std::vector<std::string> seen;
    platform.lookThenTypeWhenIdle([&] { seen.push_back(lastRow()); }, "\r");
    Console console(platform);
    console.clearScreen();
    showStatusBar(console);
    EXPECT_EQ(lastRow(), trimmed(statusBarLine(room)));
    std::string art;
    for (int n = 1; n <= 60; ++n)
      art += std::string(79, static_cast<char>('a' + n % 26)) + "\r\n";
    const RecordTable table = splitIntoRecords(art);
    PaceValue pace(PaceValue::kFastest);
    platform.type(" ");  // paused at the first character, Enter finishes
    ASSERT_EQ(replayArt(console, table, pace), PassOutcome::completed);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], trimmed(pausedLine(room)));
    EndMenu menu(console);
    EXPECT_EQ(lastRow(), trimmed(endMenuLine(room)));
    EXPECT_NE(lastRow().find("[Esc] Quit"), std::string::npos);
    menu.take(keys::kHome);
    const std::string scrolled = lastRow();
    EXPECT_NE(scrolled.find("[Esc] Quit"), std::string::npos) << scrolled;
    EXPECT_NE(scrolled.find("1-"), std::string::npos) << scrolled;  // the window's position
  }
}

}  // namespace
}  // namespace meriskad

namespace meriskad {
namespace {

// A resize in the middle of a replay: the status bar is drawn again in the form that fits
// the new width where row 25 still shows it, and never over art drawn there since; the
// paused line the same way.
TEST(KeyHelpWidth, AResizeDuringTheReplayRefitsTheKeyHelpButNotArtOverIt) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    std::string artOnRow25;  // drawn after the status bar, before the resize
    bool pause;
    std::string row25;  // columns 2 to 59 after it
  };
  const int narrow = keyHelpRoom(60);
  const Case cases[] = {
      {"the bar", "", false, statusBarLine(narrow)},
      {"art over the bar", "\x1b[25;2Hart over it", false,
       "art over it" +
           std::string(kStatusBarText.substr(11, static_cast<std::size_t>(narrow) - 11))},
      {"paused", "", true, pausedLine(narrow)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedPlatform platform;
    Console console(platform);
    console.clearScreen();
    // The erase brings the bar back at the next character; then the art goes on, slowly.
    std::string art = "\x1b[2JX" + c.artOnRow25 + "\x1b[2;1H";
    for (int n = 1; n <= 20; ++n)
      art += "line " + std::to_string(n) + "\r\n";
    const RecordTable table = splitIntoRecords(art);
    PaceValue pace(PaceValue::kStart);
    std::string shownWhilePaused;
    if (c.pause) {
      // Paused at 200 ms; the terminal narrows while the pause waits, and Space goes on.
      platform.typeAt(200ms, " ");
      platform.lookThenTypeWhenIdle([&] { platform.resizeNow({20, 60}); }, "");
      platform.lookThenTypeWhenIdle(
          [&] { shownWhilePaused = console.shownScreen().rowText(25).substr(1, 58); }, " ");
    } else {
      // The console hears of the new size at the signal, with most of the replay to come.
      platform.setTerminalSize({20, 60});
      platform.signalAt(300ms, SimulatedPlatform::Signal::resize);
    }
    ASSERT_EQ(replayArt(console, table, pace), PassOutcome::completed);
    const std::string row25 =
        c.pause ? shownWhilePaused : console.screen().rowText(25).substr(1, 58);
    EXPECT_EQ(row25, c.row25.substr(0, 58));
  }
}

}  // namespace
}  // namespace meriskad
