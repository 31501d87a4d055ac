#pragma once
// The colours a person should see for a cell on a given terminal: the exact 24-bit colour
// in true colour, the VGA's in palette mode (the run sets the terminal's 16 to them), and
// the terminal's own 16 otherwise.

#include <array>

#include "app/Options.hpp"
#include "console/ColourTable.hpp"
#include "console/ScreenCells.hpp"

namespace meriskad::testing {

// A terminal's 16 colours in ANSI order (0 black, 1 red, 2 green, ...) and its defaults.
struct TerminalColours {
  std::array<Rgb, 16> ansi;
  Rgb foreground;
  Rgb background;
};

// xterm's own 16, which every terminal under test is given where it takes them; the
// defaults are no PC colour, so that colours left set after a run show.
inline constexpr TerminalColours kHarnessColours{{{{0x00, 0x00, 0x00},
                                                   {0xcd, 0x00, 0x00},
                                                   {0x00, 0xcd, 0x00},
                                                   {0xcd, 0xcd, 0x00},
                                                   {0x00, 0x00, 0xee},
                                                   {0xcd, 0x00, 0xcd},
                                                   {0x00, 0xcd, 0xcd},
                                                   {0xe5, 0xe5, 0xe5},
                                                   {0x7f, 0x7f, 0x7f},
                                                   {0xff, 0x00, 0x00},
                                                   {0x00, 0xff, 0x00},
                                                   {0xff, 0xff, 0x00},
                                                   {0x5c, 0x5c, 0xff},
                                                   {0xff, 0x00, 0xff},
                                                   {0x00, 0xff, 0xff},
                                                   {0xff, 0xff, 0xff}}},
                                                 {0xd0, 0xd0, 0xd0},
                                                 {0x10, 0x20, 0x30}};

// The ANSI number of PC colour `pc` (0-15): the PC counts blue, green, red as bits 0-2.
constexpr int ansiNumber(int pc) {
  constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[static_cast<std::size_t>(pc & 7)] | (pc & 8);
}

constexpr Rgb shownRgb(int number, const ColourTable& table, ColourChoice choice,
                       const TerminalColours& terminal) {
  switch (choice) {
    case ColourChoice::trueColour:
      return table.rgb(number);
    case ColourChoice::palette:
      return kVgaPalette[table.nearestVga(number)];
    case ColourChoice::sixteen:
    case ColourChoice::automatic:
      break;
  }
  return terminal.ansi[static_cast<std::size_t>(ansiNumber(table.nearestVga(number)))];
}

}  // namespace meriskad::testing
