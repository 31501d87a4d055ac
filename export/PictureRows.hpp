#pragma once
// An image format's picture as the rows an export draws, straight from its own cells: the
// rows a replay to its end leaves in the canvas, without the canvas, so the picture is
// held once however large, and no row of a picture taller than the canvas keeps is lost.

#include "console/ConsoleDevice.hpp"
#include "export/CellGrid.hpp"
#include "formats/TextImage.hpp"

namespace meriskad {

// The rows as ArtPicture(picture, modes).rows(recordHeight) gives them where the canvas
// holds the whole picture: the console's width (`modes.columns`, blanks beyond a narrower
// picture and its columns beyond the console's left out), the cells under the blink rule
// of `modes`, from the top row to the last with anything visible on it, or down to
// `recordHeight` rows within the screen or the picture when that is more. The grid views
// `picture`, so it must not outlive it.
CellGrid pictureRows(const TextImage& picture, DeviceModes modes, int recordHeight = 0);

}  // namespace meriskad
