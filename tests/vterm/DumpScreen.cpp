#include "tests/vterm/DumpScreen.hpp"

#include "console/CellAppearance.hpp"
#include "console/Cp437.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad::test {

::testing::AssertionResult dumpShowsGrid(const std::string& dump, const CellGrid& grid,
                                         DumpColours colours, const ColourTable& table) {
  // A terminal's line discipline turns each LF into CR LF on the way out.
  std::string onTheWire;
  for (char c : dump) {
    if (c == '\n') onTheWire.push_back('\r');
    onTheWire.push_back(c);
  }
  // One row more than the picture, for the cursor after the last line end.
  VtermScreen term(grid.rows() + 1, grid.columns());
  term.feed(onTheWire);
  if (term.scrolledRows() != 0) return ::testing::AssertionFailure() << "the dump scrolled";
  const auto wanted =
      colours == DumpColours::sixteen ? TermColour::Kind::indexed : TermColour::Kind::rgb;
  // Whether the terminal shows colour number `number` as the dump should send it.
  const auto shows = [&](const TermColour& shown, int number) {
    if (shown.kind != wanted) return false;
    if (wanted == TermColour::Kind::rgb) return shown.rgb == table.rgb(number);
    return shown.pcColour() == table.nearestVga(number);
  };
  for (int row = 1; row <= grid.rows(); ++row) {
    bool trailing = true;  // still among the blanks at the end of the row
    for (int column = grid.columns(); column >= 1; --column) {
      const Cell& cell = grid.at(row, column);
      const TermColour fg = term.cellForeground(row, column);
      const TermColour bg = term.cellBackground(row, column);
      const bool blank = cell.glyph == 0x00 || cell.glyph == 0x20;
      trailing = trailing && blank && colours == DumpColours::none;
      bool same = term.cellText(row, column) == cp437ToUtf8(cell.glyph);
      if (trailing) {
        same = same && bg.kind == TermColour::Kind::terminalDefault;
      } else if (colours != DumpColours::none) {
        same = same && (showsBackgroundOnly(cell) || shows(fg, cell.foreground)) &&
               shows(bg, cell.background) &&
               (showsBackgroundOnly(cell) || term.cellBlink(row, column) == cell.blink) &&
               !term.cellBold(row, column);
      } else {
        same = same && fg.kind == TermColour::Kind::terminalDefault &&
               bg.kind == TermColour::Kind::terminalDefault && !term.cellBlink(row, column);
      }
      if (!same) {
        return ::testing::AssertionFailure()
               << "at " << row << "," << column << ": cell glyph " << int{cell.glyph} << " fg "
               << int{cell.foreground} << " bg " << int{cell.background} << " blink " << cell.blink
               << "; terminal \"" << term.cellText(row, column) << "\" fg "
               << fg.pcColour().value_or(-1) << " bg " << bg.pcColour().value_or(-1) << " blink "
               << term.cellBlink(row, column);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace meriskad::test
