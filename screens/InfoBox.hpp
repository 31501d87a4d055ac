#pragma once
// The information box of the end menu: the art's fields in a double frame, centred over
// the rows above the terminal's last, so the end menu's line stays in view; where its
// lines do not fit there, they scroll.

#include <functional>
#include <vector>

#include "art/ArtInfo.hpp"
#include "console/CellBox.hpp"

namespace meriskad {

class Console;

inline constexpr int kInfoBoxMostRows = 24;
inline constexpr int kInfoBoxMostColumns = 80;

// The box's cells: names in yellow and values in white on blue, in a light cyan frame,
// laid out in `room` (rows and columns: the screen's 24 by 80, or the window of a terminal
// of another size). Values too long for the box are cut (a file name keeps its end); lines
// past 22 are left out, and its last line says how many. Lines that `room` has no rows for
// scroll: the box shows them from line `firstLine` (from 0), its frame saying which.
CellBox infoBox(const std::vector<InfoField>& fields,
                Position room = {kInfoBoxMostRows, kInfoBoxMostColumns}, int firstLine = 0);
// The furthest first line of the box in `room`: 0 when all of its lines fit.
int infoBoxLastFirstLine(const std::vector<InfoField>& fields,
                         Position room = {kInfoBoxMostRows, kInfoBoxMostColumns});

// Shows the box over the picture until a key other than the ones that scroll it is
// struck, and takes that key; the picture and the end menu are then shown exactly as
// before. Up, Down, Page Up, Page Down, Home, End and the wheel scroll a box whose lines do
// not all fit; a resize lays the box out again, after `fitToTerminal` has fitted what is
// under it.
void showInfoBoxUntilKey(Console& console, const std::vector<InfoField>& fields,
                         const std::function<void()>& fitToTerminal = {});

}  // namespace meriskad
