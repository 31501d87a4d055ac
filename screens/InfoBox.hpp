#pragma once
// The information box of the end menu: the art's fields in a double frame, centred over
// rows 1 to 24, so the end menu's line on row 25 stays in view.

#include <vector>

#include "art/ArtInfo.hpp"
#include "console/CellBox.hpp"

namespace meriskad {

class Console;

inline constexpr int kInfoBoxMostRows = 24;
inline constexpr int kInfoBoxMostColumns = 80;

// The box's cells: names in yellow and values in white on blue, in a light cyan frame.
// Values too long for the box are cut (a file name keeps its end); lines past the box's
// height are left out, and its last line says how many.
CellBox infoBox(const std::vector<InfoField>& fields);

// Shows the box over the picture until a key is struck, and takes that key; the picture
// and the end menu are then shown exactly as before.
void showInfoBoxUntilKey(Console& console, const std::vector<InfoField>& fields);

}  // namespace meriskad
