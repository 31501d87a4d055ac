#pragma once
// Whether a new frame is the shown one with its rows moved up or down: art that runs off
// the bottom scrolls the whole screen, the load prompt's newLine scrolls rows 1 to 24, and
// the end menu's window moves rows 1 to 24 either way. Moving rows the terminal already
// shows costs a few bytes; drawing them again costs thousands.

#include "console/ScreenCells.hpp"

namespace meriskad {

struct RowShift {
  int bottom = 0;  // rows 1 to bottom moved...
  int count = 0;   // ...up by count rows, down by -count; 0: no shift
};

// The shift of rows 1..`rows` (or of the rows above a fixed last one) by at most
// `longestDown` rows down or `longestUp` up that leaves the most rows of `next` already
// in place in `shown`, if it clearly beats drawing in place. Only looked for when most
// rows changed at once, so the common frame that changes a row or two costs little.
[[nodiscard]] RowShift shiftBetween(const ScreenCells& shown, const ScreenCells& next, int rows,
                                    int longestDown, int longestUp);

}  // namespace meriskad
