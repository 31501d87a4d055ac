#include "graphics/PixelLayout.hpp"

#include <algorithm>

namespace meriskad {

PixelLayout layoutFor(int width, int height, bool aspect, TerminalPixels terminal,
                      int reservedRows) {
  PixelLayout layout{.consoleWidth = width, .consoleHeight = height};
  const int roomWidth = terminal.columns * terminal.cellWidth;
  const int roomHeight = std::max(0, terminal.rows - reservedRows) * terminal.cellHeight;
  // The VGA's 400 lines filled a 4:3 monitor, so each was a fifth taller than wide.
  const int shownHeight = aspect ? height * 6 / 5 : height;
  if (width <= 0 || height <= 0 || roomWidth <= 0 || roomHeight <= 0) return layout;
  const int scale = std::min(roomWidth / width, roomHeight / shownHeight);
  if (scale >= 1) {
    layout.width = width * scale;
    layout.height = shownHeight * scale;
  } else {
    // Smaller than the console: as large as fits, each terminal pixel the nearest one.
    const bool widthLimits =
        static_cast<long>(roomWidth) * shownHeight <= static_cast<long>(roomHeight) * width;
    layout.width = widthLimits ? roomWidth : roomHeight * width / shownHeight;
    layout.height = widthLimits ? roomWidth * shownHeight / width : roomHeight;
  }
  layout.left = (roomWidth - layout.width) / 2;
  layout.top = (roomHeight - layout.height) / 2;
  return layout;
}

}  // namespace meriskad
