// The text dump's shape: a line a row, trailing blanks left out, colours reset at each
// line end, and no sequence but colours. (What a terminal shows of it: tests/vterm.)

#include "export/TextDump.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace meriskad {
namespace {

std::vector<Cell> rowOf(std::string_view glyphs, Cell pen = {}) {
  std::vector<Cell> cells;
  for (char c : glyphs) {
    pen.glyph = static_cast<std::uint8_t>(c);
    cells.push_back(pen);
  }
  return cells;
}

TEST(TextDump, PlainTextIsTheGlyphsAsUtf8) {
  using namespace std::string_literals;
  std::vector<Cell> cells = rowOf("Hi\x01\x1b\xdb   \0\0 "s);  // 11 cells a row
  for (const auto& text : {"           "s, "\0x         "s}) {
    const std::vector<Cell> more = rowOf(text);
    cells.insert(cells.end(), more.begin(), more.end());
  }
  cells[1].background = 4;  // colours are dropped, and so is every trailing blank
  cells[9].background = 4;
  EXPECT_EQ(dumpText(CellGrid(11, cells), DumpColours::none), "Hi☺←█\n\n x\n");
}

TEST(TextDump, ColouredLinesAreWholeEndInAResetAndCarryOnlyColourSequences) {
  std::vector<Cell> cells = rowOf("ab  ", {0, 14, 1, false});
  cells[3].background = 0;  // a blank on black at the end is the picture's too
  const std::vector<Cell> second = rowOf("    ");
  cells.insert(cells.end(), second.begin(), second.end());
  for (const DumpColours colours : {DumpColours::sixteen, DumpColours::trueColour}) {
    const std::string dump = dumpText(CellGrid(4, cells), colours);
    SCOPED_TRACE(dump);
    const std::size_t firstEnd = dump.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    const std::string black = colours == DumpColours::sixteen ? "40" : "48;2;0;0;0";
    EXPECT_EQ(dump.substr(0, firstEnd),
              dump.substr(0, dump.find("b ")) + "b \x1b[" + black + "m \x1b[0m");
    // A row of blanks on black: four of them, black sent, not the terminal's own.
    const std::string rest = dump.substr(firstEnd + 1);
    EXPECT_NE(rest.find(black), std::string::npos) << rest;
    EXPECT_TRUE(rest.ends_with("    \x1b[0m\n")) << rest;
    // Every sequence is CSI, digits and semicolons, then m.
    for (std::size_t at = dump.find('\x1b'); at != std::string::npos;
         at = dump.find('\x1b', at + 1)) {
      ASSERT_EQ(dump[at + 1], '[');
      std::size_t end = at + 2;
      while (std::isdigit(static_cast<unsigned char>(dump[end])) || dump[end] == ';')
        ++end;
      EXPECT_EQ(dump[end], 'm');
    }
  }
}

}  // namespace
}  // namespace meriskad
