#pragma once
// The text dump as a terminal shows it: fed to libvterm line by line, the way `cat`
// puts it through a terminal, and compared with the cells it was made from.

#include <gtest/gtest.h>

#include "export/CellGrid.hpp"
#include "export/TextDump.hpp"

namespace meriskad::test {

// Whether libvterm, fed `dump`, shows every cell of `grid`: the glyph, and the colours a
// person can see (none with DumpColours::none): the exact colours of `table` in 24-bit
// colour, the nearest of the VGA's 16 in 16 colours. With colours every cell must show in
// its own; without, the blanks that end a row show on the terminal's own background.
::testing::AssertionResult dumpShowsGrid(const std::string& dump, const CellGrid& grid,
                                         DumpColours colours, const ColourTable& table = {});

}  // namespace meriskad::test
