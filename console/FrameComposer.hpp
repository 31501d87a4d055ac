#pragma once
// What the terminal is made to show, composed over the console's screen: a window of
// canvas rows as large as the terminal above the screen's row 25, an overlay line, a box
// over everything, and beside the screen the rest of wide art's rows. None of them draws into the
// screen or the canvas, so each leaves what was under it intact when it goes. Plain data, no I/O.

#include <optional>
#include <vector>

#include "console/Canvas.hpp"
#include "console/CellBox.hpp"
#include "console/ScreenCells.hpp"

namespace meriskad {

class FrameComposer {
 public:
  // Canvas rows from `top` on, from canvas column `firstColumn`, as many as the frame's
  // window has, and the screen's row 25 under them.
  void showCanvasRows(int top, int firstColumn);
  // Cells over part of row `row` from `column`.
  void showOverlayLine(int row, int column, std::vector<Cell> cells);
  // The canvas rows and the overlay line go; a box stays.
  void showScreen();
  void showBox(CellBox box);
  void hideBox();

  // Whether a frame of its own is shown instead of the screen: something is shown over it,
  // or the screen is shown `wide`, beside the rest of the device's rows.
  bool composes(bool wide) const { return canvasTop_ || overlay_ || box_ || wide; }
  bool showsCanvasRows() const { return canvasTop_.has_value(); }
  // The frame for `screen` and `canvas`, `windowColumns` wide wherever canvas rows or a
  // wide screen show, else the screen's 80; the screen itself when nothing is composed.
  // Canvas rows show `windowRows` of them over row 25, unless a box that is a screen of
  // its own (see CellBox::keepInSight) covers them: that is shown over the screen.
  const ScreenCells& compose(const ScreenCells& screen, const Canvas& canvas, int windowColumns,
                             bool wide, int windowRows = kScreenRows - 1);
  // The frame last composed.
  const ScreenCells& frame() const { return frame_; }
  // Where the box shown keeps a smaller terminal's window, when it says.
  std::optional<Position> keepInSight() const { return box_ ? box_->keepInSight : std::nullopt; }

 private:
  void composeScreen(const ScreenCells& screen, const Canvas& canvas, int columns, bool wide);
  void composeWindow(const ScreenCells& screen, const Canvas& canvas, int columns, int rows);
  std::optional<int> canvasTop_;
  int canvasFirstColumn_ = 1;
  struct OverlayLine {
    int row;
    int column;
    std::vector<Cell> cells;
  };
  std::optional<OverlayLine> overlay_;
  std::optional<CellBox> box_;
  ScreenCells frame_;
};

}  // namespace meriskad
