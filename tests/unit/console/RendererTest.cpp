#include "console/Renderer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/vterm/TerminalVocabulary.hpp"

namespace meriskad {
namespace {

const std::string kEsc = "\x1b[";

Cell glyph(char c, std::uint8_t foreground = 7, std::uint8_t background = 0, bool blink = false) {
  return Cell{static_cast<std::uint8_t>(c), foreground, background, blink};
}

// A renderer that has already put a blank screen on the terminal, with the cursor hidden.
struct Primed {
  explicit Primed(ColourMode mode = ColourMode::sixteen, TerminalSize size = {},
                  TerminalAbilities abilities = {})
      : renderer(mode, size, abilities) {
    std::string ignored;
    renderer.render(screen, {1, 1}, false, ignored);
  }
  std::string render(Position cursor = {1, 1}, bool visible = false) {
    std::string out;
    renderer.render(screen, cursor, visible, out);
    return out;
  }
  std::string change(Position at, Cell cell) {
    screen.at(at) = cell;
    return render();
  }
  Renderer renderer;
  ScreenCells screen;
};

TEST(Renderer, FirstRenderClearsAndErasesEveryRowInItsColours) {
  Renderer renderer(ColourMode::sixteen);
  ScreenCells screen;
  std::string out;
  renderer.render(screen, {1, 1}, false, out);

  std::string expected = kEsc + "?25l" + kEsc + "0m" + kEsc + "2J" + kEsc + "H" + kEsc + "37;40m";
  expected += kEsc + "80X";
  // Erasing leaves the cursor in column 1, so each next row is one LF away.
  for (int row = 2; row <= 25; ++row)
    expected += "\n" + kEsc + "80X";
  EXPECT_EQ(out, expected);
}

TEST(Renderer, UnchangedFrameCostsNothing) {
  Primed primed;
  EXPECT_EQ(primed.render(), "");
  primed.change({5, 10}, glyph('A'));
  EXPECT_EQ(primed.render(), "");
}

TEST(Renderer, OneChangedCellIsOneMoveAndOneGlyph) {
  Primed primed;
  EXPECT_EQ(primed.change({5, 10}, glyph('A')), kEsc + "5;10HA");
}

TEST(Renderer, GlyphsGoOutAsUtf8AndNulAsBlank) {
  Primed primed;
  primed.screen.at(3, 1) = glyph('\xB0');
  primed.screen.at(3, 2) = glyph('\x0F');  // drawn, not obeyed
  primed.screen.at(3, 3) = glyph('\xDB');
  EXPECT_EQ(primed.render(), kEsc + "3H░☼" + kEsc + "47m█");
  EXPECT_EQ(primed.change({3, 1}, Cell{0, 7, 0, false}), "\r" + kEsc + "40m ");
}

struct PenCase {
  Cell cell;
  ColourMode mode;
  std::string sgr;
};

class RendererPen : public testing::TestWithParam<PenCase> {};

TEST_P(RendererPen, WritesOnlyTheAttributesThatChanged) {
  const PenCase& c = GetParam();
  Primed primed(c.mode);
  EXPECT_EQ(primed.change({2, 2}, c.cell), kEsc + "2;2H" + c.sgr + "X");
}

INSTANTIATE_TEST_SUITE_P(
    Colours, RendererPen,
    testing::Values(PenCase{glyph('X', 4), ColourMode::sixteen, kEsc + "31m"},
                    PenCase{glyph('X', 1), ColourMode::sixteen, kEsc + "34m"},
                    PenCase{glyph('X', 6), ColourMode::sixteen, kEsc + "33m"},
                    PenCase{glyph('X', 3), ColourMode::sixteen, kEsc + "36m"},
                    // Bright as 90-97, never bold.
                    PenCase{glyph('X', 8), ColourMode::sixteen, kEsc + "90m"},
                    PenCase{glyph('X', 9), ColourMode::sixteen, kEsc + "94m"},
                    PenCase{glyph('X', 14), ColourMode::sixteen, kEsc + "93m"},
                    PenCase{glyph('X', 15), ColourMode::sixteen, kEsc + "97m"},
                    PenCase{glyph('X', 7, 1), ColourMode::sixteen, kEsc + "44m"},
                    PenCase{glyph('X', 7, 6), ColourMode::sixteen, kEsc + "43m"},
                    PenCase{glyph('X', 7, 0, true), ColourMode::sixteen, kEsc + "5m"},
                    PenCase{glyph('X', 12, 5, true), ColourMode::sixteen, kEsc + "5;91;45m"},
                    // iCE colours' bright backgrounds as 100-107, never as blink.
                    PenCase{glyph('X', 7, 8), ColourMode::sixteen, kEsc + "100m"},
                    PenCase{glyph('X', 7, 14), ColourMode::sixteen, kEsc + "103m"},
                    PenCase{glyph('X', 1, 11), ColourMode::sixteen, kEsc + "34;106m"},
                    // Brown is #AA5500, not dark yellow.
                    PenCase{glyph('X', 6), ColourMode::trueColour, kEsc + "38;2;170;85;0m"},
                    PenCase{glyph('X', 7, 6), ColourMode::trueColour, kEsc + "48;2;170;85;0m"},
                    PenCase{glyph('X', 7, 12), ColourMode::trueColour, kEsc + "48;2;255;85;85m"},
                    PenCase{glyph('X', 9, 1), ColourMode::trueColour,
                            kEsc + "38;2;85;85;255;48;2;0;0;170m"}));

// A full block hides its background on a VGA screen; a font whose block falls short of the
// cell, or line spacing, would show it as a stripe: it goes out on a background of its own
// colour, and a change of its background alone draws nothing. A blinking one keeps its
// background, which the blink shows.
TEST(Renderer, FullBlocksGoOutOnTheirOwnColour) {
  Primed primed;
  primed.change({6, 1}, glyph('A', 7, 1));
  EXPECT_EQ(primed.change({6, 2}, glyph('\xDB', 14, 0)), kEsc + "93;103m█");
  EXPECT_EQ(primed.change({6, 2}, glyph('\xDB', 14, 4)), "");
  EXPECT_EQ(primed.change({6, 3}, glyph('\xDB', 14, 4, true)), kEsc + "5;41m█");
  // Moving right over a full block never rewrites it in a pen of another background.
  primed.change({7, 2}, glyph('\xDB', 14, 0));
  primed.change({7, 1}, glyph('x', 14, 0));
  EXPECT_EQ(primed.change({7, 3}, glyph('y', 14, 0)), kEsc + "Cy");
}

TEST(Renderer, PenCarriesOverUntilItChanges) {
  Primed primed;
  primed.screen.at(4, 1) = glyph('A', 4);
  primed.screen.at(4, 2) = glyph('B', 4);
  primed.screen.at(4, 3) = glyph('C', 4, 0, true);
  EXPECT_EQ(primed.render(), kEsc + "4H" + kEsc + "31mAB" + kEsc + "5mC");
  // The pen is remembered from one render to the next.
  EXPECT_EQ(primed.change({4, 4}, glyph('D', 4, 0, true)), "D");
  EXPECT_EQ(primed.change({4, 5}, glyph('E', 4)), kEsc + "25mE");
}

// A 24-bit colour is up to 19 bytes: where the two colours only trade places, or the one
// that changes is the glyph's of a blank, which is not seen, SGR 7 or 27 does it.
TEST(Renderer, TrueColourTradesColoursWithReverseVideo) {
  Primed primed(ColourMode::trueColour);
  EXPECT_EQ(primed.change({2, 2}, glyph('A', 1, 4)),
            kEsc + "2;2H" + kEsc + "38;2;0;0;170;48;2;170;0;0mA");
  EXPECT_EQ(primed.change({2, 3}, glyph('B', 4, 1)), kEsc + "7mB");
  EXPECT_EQ(primed.change({2, 4}, glyph(' ', 7, 4)), kEsc + "27m ");
  EXPECT_EQ(primed.change({2, 5}, glyph('C', 2, 4)), kEsc + "38;2;0;170;0mC");
  // Sixteen colours keep to the usual way round.
  Primed sixteen;
  sixteen.change({2, 2}, glyph('A', 1, 4));
  EXPECT_EQ(sixteen.change({2, 3}, glyph('B', 4, 1)), kEsc + "31;44mB");
}

// ECH blanks in the background set, not the one reverse video shows.
TEST(Renderer, ARowIsErasedTheUsualWayRound) {
  Primed primed(ColourMode::trueColour);
  primed.change({2, 1}, glyph('A', 1, 4));
  ASSERT_EQ(primed.change({2, 2}, glyph('B', 4, 1)), kEsc + "7mB");
  for (int column = 1; column <= kScreenColumns; ++column)
    primed.screen.at(3, column) = glyph('#', 14, 1);
  primed.render();
  primed.screen.fillRange({3, 1}, {3, kScreenColumns}, glyph(' ', 7, 4));
  const std::string out = primed.render();
  const std::size_t erase = out.find(kEsc + "80X");
  ASSERT_NE(erase, std::string::npos) << out;
  EXPECT_NE(out.rfind("27", erase), std::string::npos) << out;
}

// xterm erases in the background set and ignores reverse video, libvterm in the one
// reverse video shows: a pen whose reversed colours show the blanks' background is
// turned the usual way round before an erase, not taken as it is.
TEST(Renderer, NoEraseWhileReverseVideoIsOn) {
  Primed primed(ColourMode::trueColour);
  primed.change({2, 1}, glyph('A', 1, 4));
  ASSERT_EQ(primed.change({2, 2}, glyph('B', 4, 1)), kEsc + "7mB");
  for (int column = 1; column <= kScreenColumns; ++column)
    primed.screen.at(3, column) = glyph('#', 14, 1);
  primed.render();
  primed.screen.fillRange({3, 1}, {3, kScreenColumns}, glyph(' ', 4, 1));
  const std::string out = primed.render();
  EXPECT_EQ(out, kEsc + "3H" + kEsc + "27;48;2;0;0;170m" + kEsc + "80X");
}

// --colors=palette: terminal colour n, which 30 + n and 90 + n - 8 draw, is set to the VGA
// colour of the PC colour sent as n (ANSI counts red, green, blue; the PC blue, green, red).
TEST(Renderer, PaletteIsSetOnTakingOverAndPutBackLastOnLeaving) {
  const Renderer osc(ColourMode::sixteen, {25, 80}, {}, PaletteSetting::osc);
  // One entry a sequence, since st takes only the first of several.
  const std::string ST = "\x1b\\";
  EXPECT_TRUE(osc.enterSequence().ends_with(
      "\x1b]4;0;rgb:00/00/00" + ST + "\x1b]4;1;rgb:aa/00/00" + ST + "\x1b]4;2;rgb:00/aa/00" + ST +
      "\x1b]4;3;rgb:aa/55/00" + ST + "\x1b]4;4;rgb:00/00/aa" + ST + "\x1b]4;5;rgb:aa/00/aa" + ST +
      "\x1b]4;6;rgb:00/aa/aa" + ST + "\x1b]4;7;rgb:aa/aa/aa" + ST + "\x1b]4;8;rgb:55/55/55" + ST +
      "\x1b]4;9;rgb:ff/55/55" + ST + "\x1b]4;10;rgb:55/ff/55" + ST + "\x1b]4;11;rgb:ff/ff/55" + ST +
      "\x1b]4;12;rgb:55/55/ff" + ST + "\x1b]4;13;rgb:ff/55/ff" + ST + "\x1b]4;14;rgb:55/ff/ff" +
      ST + "\x1b]4;15;rgb:ff/ff/ff" + ST))
      << osc.enterSequence();
  // And put back entry by entry: st puts back none for a bare OSC 104.
  std::string reset;
  for (int entry = 0; entry < 16; ++entry)
    reset += "\x1b]104;" + std::to_string(entry) + ST;
  EXPECT_TRUE(osc.leaveSequence({25, 1}).ends_with(reset));
  EXPECT_TRUE(osc.leaveBelowSequence(25).ends_with(reset));
  EXPECT_EQ(osc.paletteResetSequence(), reset);

  const Renderer console(ColourMode::sixteen, {25, 80}, {}, PaletteSetting::linuxConsole);
  const std::string enter = console.enterSequence();
  EXPECT_NE(enter.find("\x1b]P0000000\x1b]P1aa0000"), std::string::npos) << enter;
  EXPECT_NE(enter.find("\x1b]P3aa5500"), std::string::npos) << enter;
  EXPECT_TRUE(enter.ends_with("\x1b]Pfffffff")) << enter;
  EXPECT_TRUE(console.leaveSequence({25, 1}).ends_with("\x1b]R"));

  const Renderer left(ColourMode::sixteen);
  EXPECT_EQ((left.enterSequence() + left.leaveSequence({1, 1})).find("\x1b]"), std::string::npos);
  EXPECT_EQ(left.paletteResetSequence(), "");
}

TEST(Renderer, FirstRenderInTrueColourUsesThePaletteForTheBlankScreen) {
  Renderer renderer(ColourMode::trueColour);
  ScreenCells screen;
  std::string out;
  renderer.render(screen, {1, 1}, false, out);
  const std::string start = kEsc + "?25l" + kEsc + "0m" + kEsc + "2J" + kEsc + "H" + kEsc +
                            "38;2;170;170;170;48;2;0;0;0m" + kEsc + "80X";
  EXPECT_EQ(out.substr(0, start.size()), start);
}

struct MoveCase {
  Position target;
  std::string bytes;
};

class RendererMove : public testing::TestWithParam<MoveCase> {};

// The cursor stands at 5,11 after the A at 5,10; X then goes to the target.
TEST_P(RendererMove, TakesTheCheapestWay) {
  Primed primed;
  primed.change({5, 10}, glyph('A'));
  EXPECT_EQ(primed.change(GetParam().target, glyph('X')), GetParam().bytes + "X");
}

INSTANTIATE_TEST_SUITE_P(Moves, RendererMove,
                         testing::Values(MoveCase{{5, 11}, ""},        // already there
                                         MoveCase{{6, 1}, "\r\n"},     // next row start
                                         MoveCase{{6, 11}, "\n"},      // straight down
                                         MoveCase{{8, 11}, "\n\n\n"},  //
                                         MoveCase{{9, 11},
                                                  kEsc + "4B"},  // more LFs would cost more
                                         MoveCase{{3, 11}, kEsc + "2A"},  // up
                                         MoveCase{{5, 9}, "\b\b"},        // a little left
                                         MoveCase{{5, 12}, " "},  // over a blank in the same pen
                                         MoveCase{{5, 40}, kEsc + "29C"},  // a long way right
                                         MoveCase{{5, 2}, "\r "},        // CR, then over one blank
                                         MoveCase{{5, 5}, kEsc + "6D"},  //
                                         MoveCase{{6, 13}, "\n  "},  // down, then over two blanks
                                         MoveCase{{20, 70}, kEsc + "20;70H"},  // far: absolute
                                         MoveCase{{1, 1}, kEsc + "H"}));

TEST(Renderer, DoesNotRewriteCellsInAnotherPenToMoveRight) {
  Primed primed;
  primed.screen.at(5, 10) = glyph('A');
  primed.screen.at(5, 11) = glyph(' ', 7, 1);
  EXPECT_EQ(primed.render(), kEsc + "5;10HA" + kEsc + "44m ");
  // 5,12 is a blank on background 0, which the pen (background 1) would not draw.
  EXPECT_EQ(primed.change({5, 13}, glyph('X', 7, 1)), kEsc + "CX");
}

TEST(Renderer, AfterTheTerminalsLastColumnTheNextMoveIsAbsolute) {
  Primed narrow;
  narrow.change({5, 80}, glyph('A'));
  EXPECT_EQ(narrow.change({6, 1}, glyph('B')), kEsc + "6HB");

  // On a wider terminal column 80 is not the last one, so the cursor stays known.
  Primed wide(ColourMode::sixteen, {30, 100});
  wide.change({5, 80}, glyph('A'));
  EXPECT_EQ(wide.change({6, 1}, glyph('B')), "\r\nB");
}

TEST(Renderer, SmallTerminalShowsOnlyWhatFits) {
  Renderer renderer(ColourMode::sixteen, {20, 60});
  ScreenCells screen;
  std::string out;
  renderer.render(screen, {1, 1}, false, out);
  const std::string header = kEsc + "?25l" + kEsc + "0m" + kEsc + "2J";
  std::string expected = header + kEsc + "H" + kEsc + "37;40m" + kEsc + "60X";
  for (int row = 2; row <= 20; ++row)
    expected += "\n" + kEsc + "60X";
  EXPECT_EQ(out, expected);

  screen.at(21, 1) = glyph('A');
  screen.at(5, 61) = glyph('B');
  out.clear();
  renderer.render(screen, {1, 1}, false, out);
  EXPECT_EQ(out, "");

  screen.at(20, 60) = glyph('C');
  out.clear();
  renderer.render(screen, {1, 1}, false, out);
  EXPECT_EQ(out, kEsc + "59CC");  // from 20,1, where erasing the last row left the cursor
}

TEST(Renderer, LargerTerminalKeepsThePictureTopLeft) {
  Primed primed(ColourMode::sixteen, {50, 132});
  EXPECT_EQ(primed.change({25, 80}, glyph('A')), kEsc + "79CA");
  // Column 80 is not the terminal's last, so the cursor is known to stand at 25,81.
  EXPECT_EQ(primed.change({25, 79}, glyph('B')), "\b\bB");
}

TEST(Renderer, CursorShownWhereAskedAndHiddenOtherwise) {
  Primed primed;
  EXPECT_EQ(primed.render({3, 4}, true), kEsc + "3;4H" + kEsc + "?25h");
  EXPECT_EQ(primed.render({3, 4}, true), "");
  // A change elsewhere brings the cursor back where it was asked for.
  primed.screen.at(3, 10) = glyph('A');
  EXPECT_EQ(primed.render({3, 4}, true), kEsc + "6CA" + kEsc + "7D");
  EXPECT_EQ(primed.render({3, 4}, false), kEsc + "?25l");
  EXPECT_EQ(primed.render({3, 4}, false), "");
}

TEST(Renderer, CursorIsClippedToASmallTerminal) {
  Primed primed(ColourMode::sixteen, {20, 60});
  EXPECT_EQ(primed.render({25, 80}, true), kEsc + "59C" + kEsc + "?25h");  // from 20,1
}

TEST(Renderer, ResizeAndInvalidateRepaintEverything) {
  Primed primed;
  primed.change({5, 10}, glyph('A'));

  primed.renderer.resize({25, 80});
  const std::string afterResize = primed.render();
  EXPECT_EQ(afterResize.find(kEsc + "0m" + kEsc + "2J"), 0u);
  EXPECT_NE(afterResize.find(std::string(9, ' ') + "A"), std::string::npos);

  // After invalidate even the cursor's visibility is unknown, so it is sent again.
  primed.renderer.invalidate();
  const std::string afterInvalidate = primed.render();
  EXPECT_EQ(afterInvalidate.find(kEsc + "?25l" + kEsc + "0m" + kEsc + "2J"), 0u);
  EXPECT_EQ(afterInvalidate.size(), afterResize.size() + 6);
  EXPECT_EQ(primed.render(), "");
}

TEST(Renderer, RepaintAfterResizeDrawsForTheNewSize) {
  Primed primed;
  primed.renderer.resize({10, 20});
  std::string expected = kEsc + "0m" + kEsc + "2J" + kEsc + "H" + kEsc + "37;40m" + kEsc + "20X";
  for (int row = 2; row <= 10; ++row)
    expected += "\n" + kEsc + "20X";
  EXPECT_EQ(primed.render(), expected);
}

TEST(Renderer, EnterAndLeaveSequences) {
  const Renderer renderer(ColourMode::sixteen, {20, 60});
  EXPECT_EQ(renderer.enterSequence(), kEsc + "?25l" + kEsc + "?7l" + kEsc + "0m");
  EXPECT_EQ(renderer.leaveSequence({3, 7}),
            kEsc + "0m" + kEsc + "?7h" + kEsc + "?25h" + kEsc + "3;7H");
  EXPECT_EQ(renderer.leaveSequence({25, 80}),
            kEsc + "0m" + kEsc + "?7h" + kEsc + "?25h" + kEsc + "20;60H");
  EXPECT_EQ(Renderer::bell, "\a");
}

TEST(Renderer, PlainTextResetsColoursAndEndsWithAReset) {
  const Renderer sixteen(ColourMode::sixteen);
  const std::array<Cell, 4> cells = {glyph('E', 4), glyph('R', 4), glyph('\xDB', 4, 1),
                                     glyph('!', 4, 1, true)};
  std::string out = "kept";
  sixteen.appendPlainText(cells, out);
  EXPECT_EQ(out, "kept" + kEsc + "0;31;40mER" + kEsc + "44m█" + kEsc + "5m!" + kEsc + "0m");

  out.clear();
  const Renderer trueColour(ColourMode::trueColour);
  trueColour.appendPlainText(std::span(cells).first(1), out);
  EXPECT_EQ(out, kEsc + "0;38;2;170;0;0;48;2;0;0;0mE" + kEsc + "0m");
}

TEST(Renderer, PlainTextLeavesTheScreenStateAlone) {
  Primed primed;
  primed.change({5, 10}, glyph('A'));
  std::string ignored;
  primed.renderer.appendPlainText(std::array{glyph('Z', 4)}, ignored);
  // Pen and cursor are those of the screen, not of the plain text.
  EXPECT_EQ(primed.change({5, 11}, glyph('B')), "B");
}

}  // namespace
}  // namespace meriskad

namespace meriskad {
namespace {

// Every row different, so a scroll is the only cheap way from one frame to the next.
void fillWithRowNumbers(ScreenCells& screen) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      screen.at(row, column) =
          glyph(static_cast<char>('A' + row - 1), 7, static_cast<std::uint8_t>(row % 7 + 1));
}

// The rows 1 to `bottom` of the screen moved down by `count` rows, blanks coming in at the
// top: the end menu's window moving up over the picture.
void shiftDown(ScreenCells& screen, int bottom, int count) {
  for (int row = bottom; row > count; --row)
    for (int column = 1; column <= screen.columns(); ++column)
      screen.at(row, column) = screen.at(row - count, column);
  screen.fillRange({1, 1}, {count, screen.columns()}, Cell{});
}

// The replay's scroll moves all 25 rows; the load prompt's scroll keeps row 25 in place,
// and so does the end menu's, which moves the rows either way. On a wider terminal the new
// rows reach past the picture, to be blanked in the terminal's own colours: a reset first
// there, and only there.
struct ScrollCase {
  const char* name;
  int bottom;     // the last row that moves
  int count = 1;  // rows up; down when negative
  int columns = 80;
  std::string start;
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.name;
}

class RendererScroll : public testing::TestWithParam<ScrollCase> {};

TEST_P(RendererScroll, ScrollsTheTerminalRowsInsteadOfRedrawingThem) {
  Primed primed(ColourMode::sixteen, {25, GetParam().columns});
  fillWithRowNumbers(primed.screen);
  primed.render();
  const ScrollCase& c = GetParam();
  if (c.count > 0) {
    for (int step = 0; step < c.count; ++step)
      primed.screen.scrollUp(1, c.bottom, Cell{});
  } else {
    shiftDown(primed.screen, c.bottom, -c.count);
  }
  const std::string out = primed.render();
  EXPECT_EQ(out.rfind(c.start, 0), 0U) << out;
  // The new rows, not 25 rows of 80 cells.
  EXPECT_LT(out.size(), 100U + 90U * static_cast<std::size_t>(std::abs(c.count))) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Regions, RendererScroll,
    testing::Values(
        ScrollCase{"rows1to25", 25, 1, 80, kEsc + "1;25r" + kEsc + "25H\n" + kEsc + "r"},
        ScrollCase{"rows1to24", 24, 1, 80, kEsc + "1;24r" + kEsc + "24H\n" + kEsc + "r"},
        ScrollCase{"rows1to25OfAWiderTerminal", 25, 1, 100,
                   kEsc + "0m" + kEsc + "1;25r" + kEsc + "25H\n" + kEsc + "r"},
        ScrollCase{"rows1to24ThreeUp", 24, 3, 80, kEsc + "1;24r" + kEsc + "24H\n\n\n" + kEsc + "r"},
        ScrollCase{"rows1to24Down", 24, -1, 80, kEsc + "1;24r\x1bM" + kEsc + "r"},
        ScrollCase{"rows1to24ThreeDown", 24, -3, 80, kEsc + "1;24r\x1bM\x1bM\x1bM" + kEsc + "r"},
        ScrollCase{"rows1to25DownOfAWiderTerminal", 25, -1, 100,
                   kEsc + "0m" + kEsc + "1;25r\x1bM" + kEsc + "r"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Renderer, SmallChangesNeverScroll) {
  Primed primed;
  fillWithRowNumbers(primed.screen);
  primed.render();
  for (int row = 1; row <= 10; ++row)
    primed.screen.at(row, 5) = glyph('*');
  EXPECT_EQ(primed.render().find('r'), std::string::npos);
}

}  // namespace
}  // namespace meriskad

namespace meriskad {
namespace {

TEST(Renderer, ARowThatTurnsBlankIsErasedNotDrawn) {
  Primed primed;
  for (int column = 1; column <= kScreenColumns; ++column)
    primed.screen.at(3, column) = glyph('#', 14, 1);
  primed.render();
  primed.screen.fillRange({3, 1}, {3, kScreenColumns}, glyph(' ', 7, 4));
  EXPECT_EQ(primed.render(), kEsc + "3H" + kEsc + "41m" + kEsc + "80X");  // PC red is ANSI 1
}

TEST(Renderer, AClearedScreenCostsADozenBytesARow) {
  Primed primed;
  fillWithRowNumbers(primed.screen);
  primed.render();
  primed.screen.fill(glyph(' ', 0, 0));
  EXPECT_LT(primed.render().size(), 25U * 12U);
}

}  // namespace
}  // namespace meriskad

namespace meriskad {
namespace {

// The Linux console takes 90-97 as bold as well and keeps it for 30-37.
TEST(Renderer, ADarkForegroundAfterABrightOneEndsBoldFirst) {
  Primed primed;
  primed.change({1, 1}, glyph('A', 14));
  EXPECT_EQ(primed.change({1, 2}, glyph('B', 6)), kEsc + "22;33mB");
  EXPECT_EQ(primed.change({1, 3}, glyph('C', 12)), kEsc + "91mC");
}

}  // namespace
}  // namespace meriskad

namespace meriskad {
namespace {

// vt100 has no ECH, screen no bce (its ECH would blank in the terminal's own colours):
// a row that turns blank is written as blanks in its colour.
TEST(Renderer, WithoutAnEraseInColourABlankRowIsWrittenAsBlanks) {
  for (const TerminalAbilities abilities :
       {TerminalAbilities{false, false, true, true}, TerminalAbilities{true, false, true, true},
        TerminalAbilities{false, true, true, true}}) {
    Primed primed(ColourMode::sixteen, {}, abilities);
    for (int column = 1; column <= kScreenColumns; ++column)
      primed.screen.at(3, column) = glyph('#', 14, 1);
    primed.render();
    primed.screen.fillRange({3, 1}, {3, kScreenColumns}, glyph(' ', 7, 4));
    EXPECT_EQ(primed.render(), kEsc + "3H" + kEsc + "41m" + std::string(80, ' '));
  }
}

// Terminals differ in whether the rows a scroll brings in show reverse video, too.
TEST(Renderer, NoScrollWhileReverseVideoIsOn) {
  Primed primed(ColourMode::trueColour);
  fillWithRowNumbers(primed.screen);
  primed.render();
  // Row 25 is drawn 7 on 5: its colours the other way round go out as reverse video.
  ASSERT_NE(primed.change({25, 1}, glyph('Z', 5, 7)).find(kEsc + "7m"), std::string::npos);
  primed.screen.scrollUp(1, 25, Cell{});
  const std::string out = primed.render();
  const std::size_t scroll = out.find("r" + kEsc + "25H\n");
  ASSERT_NE(scroll, std::string::npos) << out;
  EXPECT_EQ(out.rfind(kEsc + "27m", scroll), 0U) << out;
}

// A terminal whose entry has a scrolling region but no reverse index (Emacs's eterm)
// scrolls up as usual and has the rows that move down drawn again.
TEST(Renderer, WithoutReverseIndexRowsMovingDownAreRedrawn) {
  TerminalAbilities noReverse;
  noReverse.reverseIndex = false;
  Primed primed(ColourMode::sixteen, {}, noReverse);
  fillWithRowNumbers(primed.screen);
  primed.render();
  shiftDown(primed.screen, 24, 1);
  const std::string out = primed.render();
  EXPECT_EQ(test::findForeignSequence(out, noReverse), std::nullopt);
  EXPECT_EQ(out.find("\x1bM"), std::string::npos);
  EXPECT_GE(out.size(), 23U * 80U);
  primed.screen.scrollUp(1, 24, Cell{});
  EXPECT_EQ(primed.render().rfind(kEsc + "1;24r", 0), 0U);
}

TEST(Renderer, WithoutScrollingRegionsTheRowsAreRedrawn) {
  const TerminalAbilities noRegions{true, true, false, true};
  Primed primed(ColourMode::sixteen, {}, noRegions);
  fillWithRowNumbers(primed.screen);
  primed.render();
  primed.screen.scrollUp(1, kScreenRows, Cell{});
  const std::string out = primed.render();
  EXPECT_EQ(test::findForeignSequence(out, noRegions), std::nullopt);
  EXPECT_GE(out.size(), 24U * 80U);  // every row that moved, drawn again
}

}  // namespace
}  // namespace meriskad
