// A whole viewing as a person sees it: the key-help line during the replay, the end
// menu, the goodbye screen, and loading another file at the prompt.

#include <gtest/gtest.h>

#include <ostream>

#include "app/Viewer.hpp"
#include "console/Renderer.hpp"
#include "screens/EndMenu.hpp"
#include "screens/StatusBar.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/support/TimeBounds.hpp"

namespace meriskad::e2e {
namespace {

// Art that erases the display, draws a word and then takes a few seconds of dots
// at the start pace (about 250 characters a second).
std::string slowArtWithErase(std::size_t dots) {
  return "\x1b[2J\x1b[3;5HDrawing" + std::string(dots, '.') + "\r\n";
}

struct Viewing {
  testing::TempDirectory dir;
  std::optional<ViewerSession> session;

  explicit Viewing(std::string_view art, bool trueColour = false,
                   ViewerClock clock = ViewerClock::fast) {
    dir.write("first.ans", art);
    ViewerOptions options;
    options.clock = clock;
    options.arguments = {"first.ans"};
    options.workingDirectory = dir.path().string();
    options.trueColour = trueColour;
    session.emplace(options);
  }
  ViewerSession& operator*() { return *session; }
  ViewerSession* operator->() { return &*session; }
};

bool showsEndMenu(const ViewerSession& s) {
  return s.showsAt(25, 2, kEndMenuText);
}

class KeyHelpTest : public ::testing::TestWithParam<bool> {};

TEST_P(KeyHelpTest, StatusBarAfterTheArtErasesTheScreenThenTheEndMenu) {
  MERISKAD_REQUIRE_VIEWER();
  Viewing v(slowArtWithErase(500), GetParam());
  ASSERT_TRUE(v->passTitle()) << v->dump();

  // The bar comes back one character after the art's erase, so before the word.
  ASSERT_TRUE(v->waitForText(25, 2, kStatusBarText, 10s)) << v->dump();
  ASSERT_TRUE(v->waitForText(3, 5, "Drawing", 5s)) << v->dump();
  EXPECT_TRUE(v->showsAt(25, 2, kStatusBarText));
  EXPECT_TRUE(rowColoursAre(v->screen(), 25, 2, 78, 1, 3));
  for (const int column : {1, 79, 80}) {
    const SeenCell cell = seenCell(v->screen(), 25, column);
    EXPECT_TRUE(cell.glyph == " " && cell.background == 0)
        << "column " << column << " shows " << describe(cell) << ": it is the art's, not the bar's";
  }
  EXPECT_FALSE(v->screen().cursorVisible());

  ASSERT_TRUE(v->waitFor([&] { return showsEndMenu(*v); }, 15s)) << v->dump();
  EXPECT_TRUE(rowColoursAre(v->screen(), 25, 2, 78, 1, 3));
  EXPECT_TRUE(v->showsAt(3, 5, "Drawing" + std::string(69, '.')));
  EXPECT_FALSE(v->screen().cursorVisible());
  EXPECT_EQ(v->screen().scrolledRows(), 0);
  v->send("\x1b");
  expectTerminalGivenBack(*v, v->waitExit(10s));
}

INSTANTIATE_TEST_SUITE_P(, KeyHelpTest, ::testing::Values(false, true), [](const auto& test) {
  return test.param ? "TrueColour" : "SixteenColours";
});

TEST(ViewingTest, EndMenuIgnoresOtherKeysAndAgainReplays) {
  MERISKAD_REQUIRE_VIEWER();
  Viewing v("\x1b[5;10HShort art" + std::string(300, '.') + "\r\n");
  ASSERT_TRUE(v->passTitle()) << v->dump();
  ASSERT_TRUE(v->waitFor([&] { return showsEndMenu(*v); }, 10s)) << v->dump();
  // The menu waits once the wheel's reports are on, the last thing it sends before its keys;
  // on a busy machine they may come a moment after the menu line.
  ASSERT_TRUE(
      v->waitFor([&] { return v->pty().transcript().ends_with(Renderer::mouseWheelOn); }, 5s))
      << v->dump();

  // x, q, Enter, Space, an arrow and F1 change nothing.
  const std::size_t before = v->pty().transcript().size();
  v->send("xq\r \x1b[A\x1bOP");
  v->pty().pump(400ms);
  EXPECT_TRUE(v->pty().running());
  EXPECT_EQ(v->pty().transcript().size(), before) << "the end menu redrew or wrote something";

  // "a" replays: the screen is cleared and the art comes back, then the menu again.
  v->send("a");
  ASSERT_TRUE(v->waitFor([&] { return !showsEndMenu(*v); }, 5s)) << v->dump();
  ASSERT_TRUE(v->waitFor([&] { return showsEndMenu(*v); }, 10s)) << v->dump();
  EXPECT_TRUE(v->showsAt(5, 10, "Short art"));
  v->send("\x1b");
  expectTerminalGivenBack(*v, v->waitExit(10s));
}

struct GoodbyeCase {
  const char* label;
  bool duringReplay;
};
void PrintTo(const GoodbyeCase& c, std::ostream* os) {
  *os << c.label;
}

class GoodbyeTest : public ::testing::TestWithParam<GoodbyeCase> {};

TEST_P(GoodbyeTest, EscapeLeavesTheThreeLinesAndTheCursorOnRowEight) {
  MERISKAD_REQUIRE_VIEWER();
  // During the replay the art must still be drawing when the Escape comes.
  Viewing v(slowArtWithErase(GetParam().duringReplay ? 5000 : 10), false,
            GetParam().duringReplay ? ViewerClock::fastTitleOnly : ViewerClock::fast);
  ASSERT_TRUE(v->passTitle()) << v->dump();
  if (GetParam().duringReplay) {
    ASSERT_TRUE(v->waitForText(3, 5, "Drawing....", 10s)) << v->dump();
  } else {
    ASSERT_TRUE(v->waitFor([&] { return showsEndMenu(*v); }, 10s)) << v->dump();
  }
  v->send("\x1b");
  const auto exit = v->waitExit(10s);

  const std::string lines[] = {"Any comments or suggestions?",
                               "Leave an E-Mail on Dunmoreth BBS for TAMRIK",
                               std::string(boardContact) + " (N81 - Up To 2400 Baud)"};
  for (int row = 1; row <= 3; ++row) {
    const std::string& line = lines[row - 1];
    EXPECT_EQ(v->rowText(row), line + std::string(80 - line.size(), ' ')) << v->dump();
    EXPECT_TRUE(rowColoursAre(v->screen(), row, 1, 80, 7, 0));
  }
  for (int row = 4; row <= 25; ++row)
    EXPECT_TRUE(v->rowBlank(row)) << "row " << row;
  EXPECT_EQ(v->screen().cursor(), (Position{8, 1}));
  EXPECT_EQ(v->screen().scrolledRows(), 0);
  expectTerminalGivenBack(*v, exit);
}

INSTANTIATE_TEST_SUITE_P(, GoodbyeTest,
                         ::testing::Values(GoodbyeCase{"FromTheEndMenu", false},
                                           GoodbyeCase{"DuringTheReplay", true}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(ViewingTest, LoadPromptReportsAMissingFileThenLoadsAGoodOne) {
  MERISKAD_REQUIRE_VIEWER();
  // The error message's four seconds are timed at the real pace.
  Viewing v("\x1b[2;1HFIRST PICTURE\r\n", false, ViewerClock::fastTitleOnly);
  v.dir.write("second.ans", "\x1b[2J\x1b[1;32m\x1b[6;20HSECOND PICTURE\r\n");
  ASSERT_TRUE(v->passTitle()) << v->dump();
  ASSERT_TRUE(v->waitFor([&] { return showsEndMenu(*v); }, 10s)) << v->dump();

  v->send("L");
  // The cursor may come in a later piece of output than the prompt.
  ASSERT_TRUE(v->waitFor(
      [&] {
        return v->showsAt(24, 3, "Filename? ") && v->screen().cursorVisible() &&
               v->screen().cursor() == Position{24, 13};
      },
      5s))
      << v->dump();
  EXPECT_TRUE(rowColoursAre(v->screen(), 24, 3, 12, 15, 0));

  const int bellsBefore = v->screen().bells();
  const auto answerSent = std::chrono::steady_clock::now();
  v->send("missing.ans\r");
  const std::string error = "ERROR: Incorrect Filename";
  ASSERT_TRUE(v->waitForText(24, 3, error, 5s)) << v->dump();
  const auto errorShown = std::chrono::steady_clock::now();
  EXPECT_TRUE(rowColoursAre(v->screen(), 24, 3, 3 + static_cast<int>(error.size()) - 1, 4, 0));
  // The answer moved up with the picture; the end menu stays on row 25.
  EXPECT_TRUE(v->showsAt(23, 3, "Filename? missing.ans")) << v->dump();
  EXPECT_TRUE(v->showsAt(1, 1, "FIRST PICTURE")) << v->dump();
  EXPECT_TRUE(showsEndMenu(*v));
  EXPECT_FALSE(v->screen().cursorVisible());
  // No speaker on a pty: the beep is the terminal's bell.
  v->pty().pump(100ms);
  EXPECT_GT(v->screen().bells(), bellsBefore);

  // About four seconds later the message goes and the prompt is back.
  ASSERT_TRUE(v->waitFor([&] { return !v->showsAt(24, 3, error); }, 8s)) << v->dump();
  const auto goneSeen = std::chrono::steady_clock::now();
  // Four seconds in whole clock ticks, the first of them part-gone: never less from the
  // answer, however late the message was seen; at most that, and what a busy machine adds
  // to seeing it go, from the moment it was seen.
  EXPECT_GT(goneSeen - answerSent, 3900ms);
  EXPECT_LT(goneSeen - errorShown, 4000ms + testing::timeBound(2000ms));
  ASSERT_TRUE(v->waitForText(24, 3, "Filename? ", 2s)) << v->dump();
  EXPECT_TRUE(v->textAt(24, 13, 49) == std::string(49, ' ')) << v->rowText(24);

  v->send("second.ans\r");
  ASSERT_TRUE(v->waitForText(6, 20, "SECOND PICTURE", 10s)) << v->dump();
  EXPECT_TRUE(rowColoursAre(v->screen(), 6, 20, 33, 10, 0));
  ASSERT_TRUE(v->waitFor([&] { return showsEndMenu(*v); }, 10s)) << v->dump();
  EXPECT_FALSE(v->showsAt(1, 1, "FIRST")) << v->dump();
  v->send("\x1b");
  expectTerminalGivenBack(*v, v->waitExit(10s));
}

}  // namespace
}  // namespace meriskad::e2e
