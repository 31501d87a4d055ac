#pragma once
// The art's whole picture for the exports: the canvas a replay to its end leaves,
// drawn without a terminal and without waiting, and the rows of it that hold the art.

#include "art/RecordTable.hpp"
#include "art/ReplayWalk.hpp"
#include "console/Canvas.hpp"
#include "console/ColourTable.hpp"
#include "console/ConsoleDevice.hpp"
#include "export/CellGrid.hpp"
#include "formats/TextImage.hpp"

namespace meriskad {

class ArtPicture {
 public:
  // Draws the walk's art as the viewer's replay does in `modes`, at once.
  ArtPicture(ReplayWalk walk, DeviceModes modes);
  // Draws `table` as the viewer's replay does in `modes`, character by character, at once.
  explicit ArtPicture(const RecordTable& table, DeviceModes modes = {});
  // Draws a picture of an image format as the picture replay does, its cells keeping the
  // numbers of the picture's own palette.
  explicit ArtPicture(const TextImage& picture, DeviceModes modes = {});

  // The canvas exactly as a replay to its end leaves it.
  const Canvas& canvas() const { return canvas_; }
  // What the canvas's colour numbers stand for: the VGA's 16 unless the picture brought
  // colours of its own.
  const ColourTable& colours() const { return colours_; }

  // The rows that hold the picture: from its first row to the last row the art drew on
  // with anything visible on it (at least one), or down to `recordHeight` rows when its
  // record gives more; a row that only came in as the screen scrolled is no part of it.
  // The replay starts art that does not place its cursor on row 2, below its own line
  // break: row 1 is part of the picture only when the art put its cursor there or drew on
  // it. The grid views this picture's canvas, so it must not outlive it.
  CellGrid rows(int recordHeight = 0) const&;
  CellGrid rows(int recordHeight = 0) const&& = delete;
  // The canvas row rows() starts at.
  int firstRow() const;

 private:
  int lastRow() const;

  Canvas canvas_;
  ColourTable colours_;
  bool reachedTopRow_ = false;
};

}  // namespace meriskad
