#pragma once
// What the viewer means to show at each wait of a run: the same command line and keys
// run in-process on the simulated platform, and at each wait for a key the cells the
// console gives the renderer for the terminal, with the colours they stand for. This is
// the program's own picture, which a real terminal's screen is held to.

#include <optional>
#include <string>
#include <vector>

#include "app/Options.hpp"
#include "console/ColourTable.hpp"
#include "console/ScreenCells.hpp"
#include "console/TerminalSize.hpp"

namespace meriskad::testing {

struct ViewerRun {
  std::vector<std::string> arguments;  // the command line after the program's name
  TerminalSize size{25, 80};
  // Typed at the waits for a key, one string a wait, in order; the run is to end after
  // the last (the goodbye).
  std::vector<std::string> keys;
};

struct ExpectedScreen {
  ScreenCells cells;  // from the terminal's top-left
  int rows = 25;      // of `cells`, those the terminal shows
  int columns = 80;
  ColourTable colours;
  std::optional<Position> cursor;  // where the terminal's cursor shows, when it does
};

// A moment of the run a person can look at: a wait for the next keys, or a pause of a
// second or more (the title's notice, the load prompt's error).
struct ExpectedStop {
  ExpectedScreen screen;
  std::optional<std::string> keys;  // typed when the screen is seen; none at a pause
  std::string what() const { return keys ? "the wait before keys" : "a pause"; }
};

struct ExpectedRun {
  ColourChoice colours = ColourChoice::automatic;
  std::vector<ExpectedStop> stops;
  ExpectedScreen last;  // as the run leaves the terminal
  int exitStatus = -1;
  std::string failure;  // empty unless the run did not go as the keys say
};

ExpectedRun expectedRun(const ViewerRun& run);

}  // namespace meriskad::testing
