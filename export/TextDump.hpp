#pragma once
// Cells as text for a file or a pipe: UTF-8, one line a row, and nothing that moves a
// cursor, so `cat` and `less -R` show it in any terminal.

#include <ostream>
#include <string>

#include "console/ColourTable.hpp"
#include "export/CellGrid.hpp"

namespace meriskad {

enum class DumpColours {
  none,        // the glyphs only
  sixteen,     // SGR 30-37, 90-97 and 40-47, as the renderer sends them: the nearest of those
  trueColour,  // SGR 38;2 and 48;2 with the exact colours
};

// Each row in its colours, reset at the end of the line, then LF, written a row at a time
// so a tall picture never sits in memory as text. The cells' colour numbers stand for the
// colours of `table`. With colours each line is the picture's whole width, every cell in
// its own colours, so a light terminal's background shows nowhere inside the picture;
// without colours the blanks that end a line are left out.
void writeDumpText(const CellGrid& grid, DumpColours colours, std::ostream& out,
                   const ColourTable& table = {});
// The same as one string.
std::string dumpText(const CellGrid& grid, DumpColours colours, const ColourTable& table = {});

}  // namespace meriskad
