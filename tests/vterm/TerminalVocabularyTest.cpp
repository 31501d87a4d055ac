// The checker every output test relies on must accept all the renderer writes and
// refuse everything a terminal would act on beyond it, saying where.

#include "tests/vterm/TerminalVocabulary.hpp"

#include <gtest/gtest.h>

#include "console/Renderer.hpp"

namespace meriskad::test {
namespace {

// One Renderer is driven through a whole session in each colour mode: a first frame, a small
// change, a scroll, an erase, leaving and the bell. Each call adds to the same string, so the one
// check at the end also covers the joins between the pieces, and a reported offset counts from the
// enter sequence.
TEST(TerminalVocabulary, AcceptsTheRenderersOwnOutput) {
  for (const ColourMode mode : {ColourMode::sixteen, ColourMode::trueColour}) {
    Renderer renderer(mode);
    ScreenCells cells;
    // Every glyph code appears once, filling rows 1 to 3 and the first 16 columns of row 4: code
    // 255 lands at 4,16. The low codes and 0x7F must go out as their code page 437 pictures, since
    // a raw NUL or DEL would be refused.
    for (int i = 0; i < 256; ++i) {
      cells.at(i / 80 + 1, i % 80 + 1) =
          Cell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i % 16),
               static_cast<std::uint8_t>(i % 8), i % 3 == 0};
    }
    std::string out = renderer.enterSequence();
    renderer.render(cells, {12, 40}, true, out);
    // Two cells far apart change, one of them the last of the picture, so the second render has a
    // small difference to send instead of a new screen.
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
    EXPECT_EQ(findForeignSequence(out), std::nullopt);
  }
  // Both palette forms go through ourPaletteLength, which handles the OSC 4 and 104 strings apart
  // from the console's shorter ones. No frame is needed, only entering and leaving.
  for (const PaletteSetting palette : {PaletteSetting::osc, PaletteSetting::linuxConsole}) {
    const Renderer renderer(ColourMode::sixteen, {25, 80}, {}, palette);
    EXPECT_EQ(findForeignSequence(renderer.enterSequence() + renderer.leaveSequence({25, 1})),
              std::nullopt);
  }
}

class Accepted : public testing::TestWithParam<std::string> {};
TEST_P(Accepted, IsOurs) {
  EXPECT_EQ(findForeignSequence(GetParam()), std::nullopt);
}
// Limits are taken at their accepted end: region bottom 25, palette entries 0 and 15. The empty
// string passes because the scan has nothing to look at. The mouse modes pass only as whole on and
// off pairs; a single 1000 or 1006 is no private mode that validCsi knows.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, Accepted,
    testing::Values("", "plain text ~", "\r\n\b\a", "\x1b[H\x1b[5H\x1b[25;80H",
                    "\x1b[A\x1b[3B\x1b[C\x1b[12D\x1b[80X",
                    "\x1b[0m\x1b[5;93;46m\x1b[25;37;40m\x1b[22m", "\x1b[38;2;170;85;0;48;2;0;0;0m",
                    "\x1b[2J\x1b[?25l\x1b[?25h\x1b[?7l\x1b[?7h", "\x1b[1;24r\x1b[1;25r\x1b[r",
                    "\x1b]4;0;rgb:00/00/00;15;rgb:ff/ff/ff\x1b\\\x1b]104\x1b\\",
                    "\x1b]P1aa0000\x1b]R", "░▒▓█☺☼⌂\u00A0",
                    "\x1b[?1000h\x1b[?1006h\x1b[H\x1b[?1006l\x1b[?1000l"));

struct Foreign {
  const char* name;
  std::string_view bytes;
  // For a refused sequence this is its opening ESC, not the byte that spoils it: "ok\x1b[1m" gives
  // 2.
  std::size_t at;  // where the first foreign byte is
};

// GoogleTest picks this up to print the parameter, so a failure names the case rather than dumping
// the struct's bytes.
void PrintTo(const Foreign& c, std::ostream* out) {
  *out << c.name;
}

class Rejected : public testing::TestWithParam<Foreign> {};
// The assertion must come before `found` is dereferenced. The search from position 0 tests for a
// prefix, and the colon keeps offset 1 from matching 10.
TEST_P(Rejected, IsForeignFromItsFirstByte) {
  const auto found = findForeignSequence(GetParam().bytes);
  ASSERT_NE(found, std::nullopt);
  EXPECT_EQ(found->rfind("foreign bytes at offset " + std::to_string(GetParam().at) + ":", 0), 0u)
      << *found;
}
// Some literals are shaped by C++ escapes. "\x1bc" would read the c as another hex digit, hence
// the octal form, and the split string keeps the 7 apart likewise. NUL needs an explicit length,
// or the view would be empty and accepted. The overlong slash C0 AF decodes to 0x2F, whose
// shortest form is one byte, so the comparison with the re-encoded glyph fails.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, Rejected,
    testing::Values(
        Foreign{"OSC window title", "ok\x1b]0;title\a", 2},
        Foreign{"DCS request", "\x1bP$qm\x1b\\", 0}, Foreign{"APC", "\x1b_x\x1b\\", 0},
        Foreign{"device status report", "a\x1b[6n", 1}, Foreign{"device attributes", "\x1b[c", 0},
        Foreign{"alternate screen", "\x1b[?1049h", 0}, Foreign{"mouse reporting", "\x1b[?1000h", 0},
        Foreign{"mouse reports in their old form", "\x1b[?1006l\x1b[?1000h", 0},
        Foreign{"mouse reports of every move", "\x1b[?1003h\x1b[?1006h", 0},
        Foreign{"SGR form alone", "ok\x1b[?1006h", 2},
        Foreign{"two private modes at once", "\x1b[?7;25h", 0}, Foreign{"bold", "ok\x1b[1m", 2},
        Foreign{"underline", "\x1b[4m", 0},
        Foreign{"palette entry past 15", "\x1b]4;16;rgb:00/00/00\x1b\\", 0},
        Foreign{"palette colour not hex", "\x1b]4;1;rgb:0g/00/00\x1b\\", 0},
        Foreign{"palette ended by BEL", "\x1b]4;1;rgb:00/00/00\a", 0},
        Foreign{"palette not ended", "\x1b]4;1;rgb:00/00/00", 0},
        Foreign{"palette query", "\x1b]4;1;?\x1b\\", 0},
        Foreign{"console palette cut short", "\x1b]P1aa00", 0},
        Foreign{"256-colour", "\x1b[38;5;196m", 0},
        Foreign{"24-bit colour cut short", "\x1b[38;2;1;2m", 0},
        Foreign{"24-bit colour out of range", "\x1b[38;2;300;0;0m", 0},
        Foreign{"erase line", "\x1b[K", 0}, Foreign{"erase below", "\x1b[J", 0},
        Foreign{"erase scrollback", "\x1b[3J", 0}, Foreign{"save cursor", "\x1b[s", 0},
        Foreign{"scrolling region from row 2", "\x1b[2;24r", 0},
        Foreign{"scrolling region past row 25", "\x1b[1;26r", 0},
        Foreign{"cursor position 0", "\x1b[0;1H", 0},
        Foreign{"cursor position with three fields", "\x1b[1;2;3H", 0},
        Foreign{"empty field", "\x1b[;5H", 0}, Foreign{"ESC c reset", "\033c", 0},
        Foreign{"ESC 7 save",
                "\x1b"
                "7",
                0},
        Foreign{"charset switch", "\x1b(0", 0}, Foreign{"raw C1 CSI", "\2336n", 0},
        Foreign{"shift out", "ab\x0e", 2}, Foreign{"shift in", "\x0f", 0}, Foreign{"tab", "\t", 0},
        Foreign{"DEL", "\x7f", 0}, Foreign{"NUL", std::string_view("\0", 1), 0},
        Foreign{"ESC at the end", "x\x1b", 1}, Foreign{"CSI at the end", "\x1b[", 0},
        Foreign{"sequence cut short", "\x1b[12", 0}, Foreign{"overlong UTF-8 slash", "\xc0\xaf", 0},
        Foreign{"overlong UTF-8 no-break space", "\xc0\xa0", 0},
        Foreign{"UTF-8 outside code page 437", "\xe2\x82\xac", 0},  // the euro sign
        Foreign{"CJK ideograph", "\xe4\xb8\x80", 0},
        Foreign{"four-byte UTF-8", "\xf0\x9f\x98\x80", 0},
        Foreign{"UTF-8 cut short", "\xe2\x96", 0}));

// The account starts at the foreign sequence, so "ab" is left out, and runs on for up to 12 bytes,
// which is why "cd" is shown.
TEST(TerminalVocabulary, ShowsTheForeignBytesReadably) {
  EXPECT_EQ(findForeignSequence("ab\x1b[1mcd"), "foreign bytes at offset 2: \\x1B[1mcd");
}

}  // namespace
}  // namespace meriskad::test
