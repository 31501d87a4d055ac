#include "tests/vterm/VtermScreen.hpp"

#include <gtest/gtest.h>

namespace meriskad::test {
namespace {

TEST(VtermScreen, ReadsBackTextAndCursorFromOne) {
  VtermScreen screen(5, 10);
  screen.feed("\x1b[2;3Hab\xE2\x96\x91");  // ░
  EXPECT_EQ(screen.cellText(2, 3), "a");
  EXPECT_EQ(screen.cellText(2, 5), "░");
  EXPECT_EQ(screen.cellText(1, 1), " ");
  EXPECT_EQ(screen.rowText(2), "  ab░     ");
  EXPECT_EQ(screen.cursor(), (Position{2, 6}));
}

// A pty read may end inside a character; libvterm 0.1.4 alone draws such a character as
// replacement glyphs when ASCII text comes before it in the same write.
TEST(VtermScreen, ACharacterSplitBetweenWritesIsDrawnWhole) {
  for (std::size_t cut = 1; cut <= 3; ++cut) {
    VtermScreen screen(2, 10);
    const std::string_view bytes = "\x1b[37;43m1\xE2\x96\x93\xE2\x96\x91x";
    const std::size_t at = bytes.find('\xE2') + cut;
    screen.feed(bytes.substr(0, at));
    screen.feed(bytes.substr(at));
    EXPECT_EQ(screen.rowText(1), "1▓░x      ") << cut;
  }
}

TEST(VtermScreen, ResolvesIndexedAndRgbColoursToPcNumbers) {
  VtermScreen screen(2, 10);
  screen.feed("\x1b[31;44mA\x1b[93;40mB\x1b[38;2;170;85;0;48;2;0;170;170mC\x1b[0mD");
  EXPECT_EQ(screen.cellForeground(1, 1).pcColour(), 4);
  EXPECT_EQ(screen.cellBackground(1, 1).pcColour(), 1);
  EXPECT_EQ(screen.cellForeground(1, 2).pcColour(), 14);
  EXPECT_EQ(screen.cellBackground(1, 2).pcColour(), 0);
  EXPECT_EQ(screen.cellForeground(1, 3).kind, TermColour::Kind::rgb);
  EXPECT_EQ(screen.cellForeground(1, 3).pcColour(), 6);
  EXPECT_EQ(screen.cellBackground(1, 3).pcColour(), 3);
  // The terminal's own default is no PC colour at all.
  EXPECT_EQ(screen.cellForeground(1, 4).kind, TermColour::Kind::terminalDefault);
  EXPECT_EQ(screen.cellForeground(1, 4).pcColour(), std::nullopt);
  const auto red = screen.cellForeground(1, 1).resolved();
  ASSERT_TRUE(red.has_value());
  EXPECT_EQ(red->r, 0xAA);
  EXPECT_EQ(red->g, 0);
}

TEST(VtermScreen, FollowsCursorVisibilityAutoWrapBellAndScrolling) {
  VtermScreen screen(2, 4);
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_TRUE(screen.autoWrap());
  screen.feed("\x1b[?25l\x1b[?");
  screen.feed("7l");  // split across feeds
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_FALSE(screen.autoWrap());
  screen.feed("\x1b[2;1Habcdef");  // no wrap: the last column is overwritten
  EXPECT_EQ(screen.rowText(2), "abcf");
  EXPECT_EQ(screen.scrolledRows(), 0);
  screen.feed("\x1b[?1;7h\a\n");
  EXPECT_TRUE(screen.autoWrap());
  EXPECT_EQ(screen.bells(), 1);
  EXPECT_EQ(screen.scrolledRows(), 1);
}

TEST(VtermScreen, SeesBlinkAndBold) {
  VtermScreen screen(1, 4);
  screen.feed("\x1b[5mA\x1b[25;1mB");
  EXPECT_TRUE(screen.cellBlink(1, 1));
  EXPECT_FALSE(screen.cellBold(1, 1));
  EXPECT_FALSE(screen.cellBlink(1, 2));
  EXPECT_TRUE(screen.cellBold(1, 2));
}

// Reverse video shows the colours set for the glyph and the background the other way round.
TEST(VtermScreen, ColoursAreTheOnesSeenUnderReverseVideo) {
  VtermScreen screen(1, 4);
  screen.feed("\x1b[31;44mA\x1b[7mB\x1b[27mC");
  EXPECT_EQ(screen.cellForeground(1, 2).pcColour(), 1);
  EXPECT_EQ(screen.cellBackground(1, 2).pcColour(), 4);
  EXPECT_EQ(screen.cellForeground(1, 3).pcColour(), 4);
  EXPECT_EQ(screen.cellBackground(1, 3).pcColour(), 1);
}

}  // namespace
}  // namespace meriskad::test
