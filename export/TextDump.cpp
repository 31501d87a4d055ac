#include "export/TextDump.hpp"

#include <sstream>
#include <vector>

#include "console/Cp437.hpp"
#include "console/Renderer.hpp"

namespace meriskad {
namespace {

// Only a dump without colours leaves out the blanks that end a row: with colours, every
// cell is the picture's own colour, the terminal's background (white on a light theme,
// whatever colour 0 of the file's palette is) no part of it.
bool isTrailingBlank(const Cell& cell, DumpColours colours) {
  return colours == DumpColours::none && (cell.glyph == 0x00 || cell.glyph == 0x20);
}

}  // namespace

void writeDumpText(const CellGrid& grid, DumpColours colours, std::ostream& out,
                   const ColourTable& table) {
  // The renderer's own plain-text path writes coloured cells with no cursor movement,
  // in the same sequences it sends to a terminal.
  Renderer renderer(colours == DumpColours::sixteen ? ColourMode::sixteen : ColourMode::trueColour);
  renderer.setColours(table);
  // In 16 colours the renderer takes the numbers as the VGA's: a table of the art's own is
  // turned into the nearest of those first, as the renderer does with a frame.
  const bool toNearestVga = colours == DumpColours::sixteen && !table.isVga();
  std::vector<Cell> nearest;
  std::string line;
  for (int row = 1; row <= grid.rows(); ++row) {
    line.clear();
    std::span<const Cell> cells = grid.row(row);
    std::size_t length = cells.size();
    while (length > 0 && isTrailingBlank(cells[length - 1], colours))
      --length;
    cells = cells.first(length);
    if (toNearestVga) {
      nearest.assign(cells.begin(), cells.end());
      for (Cell& cell : nearest) {
        cell.foreground = table.nearestVga(cell.foreground);
        cell.background = table.nearestVga(cell.background);
      }
      cells = nearest;
    }
    if (colours == DumpColours::none) {
      for (const Cell& cell : cells)
        line.append(cp437ToUtf8(cell.glyph));
    } else {
      renderer.appendPlainText(cells, line);
    }
    line.push_back('\n');
    out << line;
  }
}

std::string dumpText(const CellGrid& grid, DumpColours colours, const ColourTable& table) {
  std::ostringstream out;
  writeDumpText(grid, colours, out, table);
  return out.str();
}

}  // namespace meriskad
