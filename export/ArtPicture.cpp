#include "export/ArtPicture.hpp"

#include <algorithm>

#include "console/CellAppearance.hpp"
#include "console/ColourTable.hpp"
#include "console/ConsoleDevice.hpp"
#include "screens/ArtReplay.hpp"

namespace meriskad {
namespace {

bool isBlankRow(const Canvas::Row& row) {
  return std::all_of(row.begin(), row.end(), [](const Cell& cell) {
    return showsBackgroundOnly(cell) && cell.background == 0;
  });
}

}  // namespace

ArtPicture::ArtPicture(const RecordTable& table, DeviceModes modes) {
  // The console device alone, started as the replay starts it and fed the art a byte at
  // a time, as the replay feeds it: the same picture without a renderer to keep up, and
  // every place the cursor stands seen.
  ScreenCells screen;
  ConsoleDevice device(screen, &canvas_);
  device.setModes(modes);
  device.write(kReplayStart);
  device.write("\r\n");
  for (std::size_t n = 1; n <= table.count(); ++n) {
    const ArtRecord record = table.record(n);
    for (std::size_t p = 0; p < record.size(); ++p) {
      device.write(record.substr(p, 1));
      reachedTopRow_ = reachedTopRow_ || (canvas_.scrolledOff() == 0 && device.cursor().row == 1);
    }
  }
}

ArtPicture::ArtPicture(const TextImage& picture, DeviceModes modes)
    : colours_(picture.palette), reachedTopRow_(true) {
  ScreenCells screen;
  ConsoleDevice device(screen, &canvas_);
  device.setModes(modes);
  device.write(kReplayStart);
  const int columns = std::min(picture.width, device.columns());
  for (int row = 0; row < picture.height; ++row) {
    if (row > 0) device.write("\r\n");
    for (int column = 0; column < columns; ++column)
      device.drawCell(withBlinkRule(picture.at(row, column), modes.iceColours));
  }
}

CellGrid ArtPicture::rows() const& {
  int last = canvas_.rows();
  while (last > 1 && isBlankRow(canvas_.row(last)))
    --last;
  const int first = last > 1 && !reachedTopRow_ && isBlankRow(canvas_.row(1)) ? 2 : 1;
  std::vector<std::span<const Cell>> rows;
  for (int row = first; row <= last; ++row)
    rows.emplace_back(canvas_.row(row));
  return CellGrid(canvas_.columns(), std::move(rows));
}

}  // namespace meriskad
