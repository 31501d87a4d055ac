#include "export/ArtPicture.hpp"

#include <algorithm>

#include "art/ReplayWalk.hpp"
#include "console/CellAppearance.hpp"
#include "console/ColourTable.hpp"
#include "console/ConsoleDevice.hpp"

namespace meriskad {
namespace {

bool isBlankRow(const Canvas::Row& row) {
  return std::all_of(row.begin(), row.end(), [](const Cell& cell) {
    return showsBackgroundOnly(cell) && cell.background == 0;
  });
}

}  // namespace

ArtPicture::ArtPicture(const RecordTable& table, DeviceModes modes)
    : ArtPicture(ReplayWalk(table), modes) {}

ArtPicture::ArtPicture(const TextImage& picture, DeviceModes modes)
    : ArtPicture(ReplayWalk(picture, modes.columns, modes.iceColours()), modes) {}

ArtPicture::ArtPicture(ReplayWalk walk, DeviceModes modes)
    : colours_(walk.colours()), reachedTopRow_(walk.startsOnTopRow()) {
  // The console device alone, started as the replay starts it and fed the walk a character
  // at a time, as the replay feeds it: the same picture without a renderer to keep up, and
  // every place the cursor stands seen.
  ScreenCells screen;
  ConsoleDevice device(screen, &canvas_);
  device.setModes(modes);
  device.setColours(colours_);
  device.write(kReplayStart);
  device.write("\r\n");
  device.write(walk.preamble());
  while (!walk.atEnd()) {
    send(device, walk.next());
    reachedTopRow_ = reachedTopRow_ || (canvas_.scrolledOff() == 0 && device.cursor().row == 1);
  }
}

int ArtPicture::lastRow() const {
  int last = std::max(canvas_.lastWrittenRow(), 1);
  while (last > 1 && isBlankRow(canvas_.row(last)))
    --last;
  return last;
}

int ArtPicture::firstRow() const {
  return lastRow() > 1 && !reachedTopRow_ && isBlankRow(canvas_.row(1)) ? 2 : 1;
}

CellGrid ArtPicture::rows(int recordHeight) const& {
  const int first = firstRow();
  const int last = std::max(lastRow(), std::min(first + recordHeight - 1, canvas_.rows()));
  // Drawn a row at a time from the canvas, which keeps the rows above its screen in its own
  // form.
  return CellGrid(canvas_.columns(), last - first + 1,
                  [this, first](int number, std::span<Cell> into) {
                    canvas_.copyRow(first + number - 1, 1, into);
                  });
}

}  // namespace meriskad
