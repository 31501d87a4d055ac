#include "graphics/PixelLayout.hpp"

#include <algorithm>

namespace meriskad {

PixelLayout layoutFor(int width, int height, bool aspect, TerminalPixels terminal,
                      int reservedRows) {
  PixelLayout layout{.consoleWidth = width, .consoleHeight = height};
  const int roomWidth = terminal.columns * terminal.cellWidth;
  const int roomHeight = std::max(0, terminal.rows - reservedRows) * terminal.cellHeight;
  // Within the window a picture's edge cells stay inside the room; where the largest picture
  // is smaller than the room (xterm answers the window's size or less), they need a cell's
  // worth each side of it.
  const auto within = [](int room, int largest, int cell) {
    return largest > 0 && largest < room ? largest - 2 * cell : room;
  };
  const int fitWidth = within(roomWidth, terminal.largestWidth, terminal.cellWidth);
  const int fitHeight = within(roomHeight, terminal.largestHeight, terminal.cellHeight);
  // The VGA's 400 lines filled a 4:3 monitor, so each was a fifth taller than wide.
  const int shownHeight = aspect ? height * 6 / 5 : height;
  if (width <= 0 || height <= 0 || fitWidth <= 0 || fitHeight <= 0) return layout;
  const int scale = std::min(fitWidth / width, fitHeight / shownHeight);
  if (scale >= 1) {
    layout.width = width * scale;
    layout.height = shownHeight * scale;
  } else {
    // Smaller than the console: as large as fits, each terminal pixel the nearest one.
    const bool widthLimits =
        static_cast<long>(fitWidth) * shownHeight <= static_cast<long>(fitHeight) * width;
    layout.width = widthLimits ? fitWidth : fitHeight * width / shownHeight;
    layout.height = widthLimits ? fitWidth * shownHeight / width : fitHeight;
  }
  layout.left = (roomWidth - layout.width) / 2;
  layout.top = (roomHeight - layout.height) / 2;
  return layout;
}

}  // namespace meriskad
