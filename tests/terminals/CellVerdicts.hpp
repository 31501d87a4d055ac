#pragma once
// A real terminal's screen held to the program's picture of it, cell by cell: from the
// pixels of a photograph (the background a blank shows, the ink of a glyph) or from the
// cells a multiplexer reports.

#include <string>
#include <vector>

#include "tests/terminals/ExpectedScreens.hpp"
#include "tests/terminals/ShownColours.hpp"
#include "tests/terminals/WindowPicture.hpp"

namespace meriskad::testing {

struct CellMismatch {
  Position at;
  std::string what;
};

struct ScreenVerdict {
  int cellsCompared = 0;
  std::vector<CellMismatch> mismatches;
  bool matches() const { return cellsCompared > 0 && mismatches.empty(); }
  // The count and the first few, for a failure message.
  std::string describe(std::size_t shown = 6) const;
};

// Where the cells are in a photograph: the first cell's top-left pixel and a cell's size.
struct CellGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

ScreenVerdict judgePicture(const RgbPicture& picture, const CellGeometry& geometry,
                           const ExpectedScreen& expected, ColourChoice choice,
                           const TerminalColours& terminal);

// The probe a shell prints after the run (see RealTerminals.hpp), its "[" at `at`: the
// blanks in the terminal's own 16 colours, the brackets on its default background.
ScreenVerdict judgeProbePicture(const RgbPicture& picture, const CellGeometry& geometry,
                                Position at, int columns, const TerminalColours& terminal);

// One cell as a multiplexer reports it: its character and the colours it shows.
struct ReportedCell {
  std::string text = " ";  // UTF-8
  Rgb ink;
  Rgb ground;
  bool defaultInk = true;  // the terminal's own colour, no PC colour at all
  bool defaultGround = true;
};
using ReportedScreen = std::vector<std::vector<ReportedCell>>;  // rows of cells

ScreenVerdict judgeReport(const ReportedScreen& reported, const ExpectedScreen& expected,
                          ColourChoice choice, const TerminalColours& terminal);

std::string hex(Rgb colour);

}  // namespace meriskad::testing
