// The checker the injection tests rely on must accept what the renderer writes and
// refuse everything a terminal would act on beyond it.

#include "tests/unit/hostile/OutputVocabulary.hpp"

#include <gtest/gtest.h>

#include "console/Renderer.hpp"

namespace meriskad::testing {
namespace {

// Puts several frames through one renderer and checks them as a single string, so the places where
// one piece of output meets the next are checked as well.
TEST(OutputVocabulary, AcceptsTheRenderersOwnOutput) {
  for (const ColourMode mode : {ColourMode::sixteen, ColourMode::trueColour}) {
    Renderer renderer(mode);
    ScreenCells cells;
    for (int i = 0; i < 256; ++i) {
      // Gives each of the 256 glyph numbers one cell, filling from the top left: i = 255 lands on
      // row 4, column 16.
      cells.at(i / 80 + 1, i % 80 + 1) =
          Cell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i % 16),
               static_cast<std::uint8_t>(i % 8), i % 3 == 0};
    }
    std::string out = renderer.enterSequence();
    renderer.render(cells, {12, 40}, true, out);
    cells.at(25, 80).glyph = 'x';
    cells.at(3, 2).glyph = 'y';
    renderer.render(cells, {1, 1}, false, out);
    // Rows 2 to 24 moved up one: the renderer scrolls rows 1 to 24 instead of redrawing.
    for (int row = 1; row < 24; ++row)
      for (int column = 1; column <= 80; ++column)
        cells.at(row, column) = cells.at(row + 1, column);
    renderer.render(cells, {24, 1}, true, out);
    // Rows turning blank are erased in place rather than drawn.
    cells.fillRange({2, 1}, {3, 80}, Cell{' ', 7, 4, false});
    renderer.render(cells, {24, 1}, true, out);
    out += renderer.leaveSequence({25, 80});
    out += Renderer::bell;
    EXPECT_EQ(firstForeignByte(out), std::nullopt);
  }
}

// One refused input; at is the offset that must be reported, so "ok" before a window title gives
// 2.
struct Foreign {
  const char* name;
  // A literal converts only up to its first NUL, which is why the NUL case passes its length
  // explicitly.
  std::string_view bytes;
  std::size_t at;
};

TEST(OutputVocabulary, RefusesWhatATerminalWouldActOnBeyondIt) {
  // The octal escapes keep the next character apart: "\x1bc" would be read as one hex number,
  // while an octal escape ends after three digits, so "\2336n" is byte 0x9B followed by "6n".
  const Foreign cases[] = {
      {"OSC window title", "ok\x1b]0;title\a", 2},
      {"DCS request", "\x1bP$qm\x1b\\", 0},
      {"APC", "\x1b_x\x1b\\", 0},
      {"device status report", "a\x1b[6n", 1},
      {"device attributes", "\x1b[c", 0},
      {"alternate screen", "\x1b[?1049h", 0},
      {"mouse reporting", "\x1b[?1000h", 0},
      {"bold", "\x1b[1m", 0},
      {"underline", "\x1b[4m", 0},
      {"256-colour", "\x1b[38;5;1m", 0},
      {"24-bit colour cut short", "\x1b[38;2;1;2m", 0},
      {"erase line", "\x1b[K", 0},
      {"scrolling region from row 2", "\x1b[2;24r", 0},
      {"scrolling region past row 25", "\x1b[1;26r", 0},
      {"cursor position 0", "\x1b[0;1H", 0},
      {"empty field", "\x1b[;5H", 0},
      {"ESC c reset", "\033c", 0},
      {"charset switch", "\x1b(0", 0},
      {"raw C1 CSI", "\2336n", 0},
      {"shift out", "ab\x0e", 2},
      {"tab", "\t", 0},
      {"NUL", std::string_view("\0", 1), 0},
      {"ESC at the end", "x\x1b", 1},
      {"sequence cut short", "\x1b[12", 0},
      {"overlong UTF-8 slash", "\xc0\xaf", 0},
      {"UTF-8 outside code page 437", "\xe2\x82\xac", 0},  // the euro sign
      {"UTF-8 cut short", "\xe2\x96", 0},
  };
  for (const Foreign& c : cases)
    EXPECT_EQ(firstForeignByte(c.bytes), c.at) << c.name;
}

}  // namespace
}  // namespace meriskad::testing
