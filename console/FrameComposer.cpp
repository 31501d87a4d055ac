#include "console/FrameComposer.hpp"

#include <algorithm>
#include <utility>

namespace meriskad {

void FrameComposer::showCanvasRows(int top, int firstColumn) {
  canvasTop_ = top;
  canvasFirstColumn_ = firstColumn;
}

void FrameComposer::showOverlayLine(int row, int column, std::vector<Cell> cells) {
  overlay_ = OverlayLine{row, column, std::move(cells)};
}

void FrameComposer::showScreen() {
  canvasTop_.reset();
  overlay_.reset();
}

void FrameComposer::showBox(CellBox box) {
  box_ = std::move(box);
}

void FrameComposer::hideBox() {
  box_.reset();
}

const ScreenCells& FrameComposer::compose(const ScreenCells& screen, const Canvas& canvas,
                                          int windowColumns, bool wide, int windowRows) {
  const bool window = canvasTop_ && !keepInSight();
  const bool wideScreen = !window && wide;
  if (!composes(wideScreen)) return screen;
  if (window) {
    composeWindow(screen, canvas, windowColumns, windowRows);
  } else {
    composeScreen(screen, canvas, wideScreen ? windowColumns : kScreenColumns, wideScreen);
  }
  const int lastRow = frame_.rows();
  if (overlay_) {
    // Row 25's overlay goes on the frame's last row, as row 25 itself does.
    const int row = overlay_->row == kScreenRows ? lastRow : overlay_->row;
    const int room = frame_.columns() - overlay_->column + 1;
    if (row <= lastRow && room > 0)
      std::copy_n(overlay_->cells.begin(), std::min(static_cast<int>(overlay_->cells.size()), room),
                  &frame_.at(row, overlay_->column));
  }
  if (box_) {
    // Cut to the frame, which the box is laid out to fit.
    const int width = std::min(box_->columns, frame_.columns() - box_->topLeft.column + 1);
    const int rows = std::min(box_->rows(), lastRow - box_->topLeft.row + 1);
    for (int row = 0; row < rows && width > 0; ++row) {
      const auto from = box_->cells.begin() + static_cast<std::ptrdiff_t>(row * box_->columns);
      std::copy_n(from, width, &frame_.at(box_->topLeft.row + row, box_->topLeft.column));
    }
  }
  return frame_;
}

// The screen, 80 columns or `columns` of a wide one, with the key help and prompts over the
// art; beside it the rest of the device's own rows.
void FrameComposer::composeScreen(const ScreenCells& screen, const Canvas& canvas, int columns,
                                  bool wide) {
  if (columns == kScreenColumns) {
    frame_ = screen;
    return;
  }
  if (frame_.columns() != columns || frame_.rows() != kScreenRows) frame_ = ScreenCells(columns);
  const auto beyond = static_cast<std::size_t>(columns - kScreenColumns);
  for (int row = 1; row <= kScreenRows; ++row) {
    Cell* const to = &frame_.at(row, 1);
    std::copy_n(&screen.at(row, 1), kScreenColumns, to);
    if (wide) {
      std::copy_n(canvas.screenRow(row).begin() + kScreenColumns, beyond, to + kScreenColumns);
    } else {
      std::fill_n(to + kScreenColumns, beyond, Cell{});
    }
  }
}

// `rows` canvas rows `columns` wide, blanks past the canvas's last row, and under them the
// screen's row 25 with blanks beside it.
void FrameComposer::composeWindow(const ScreenCells& screen, const Canvas& canvas, int columns,
                                  int rows) {
  if (frame_.columns() != columns || frame_.rows() != rows + 1)
    frame_ = ScreenCells(columns, rows + 1);
  // A terminal grown wider since keeps the window's right edge on the canvas.
  const int left = std::max(1, std::min(canvasFirstColumn_, canvas.columns() - columns + 1));
  const int shown = std::min(columns, canvas.columns() - left + 1);
  for (int row = 1; row <= rows; ++row) {
    Cell* const to = &frame_.at(row, 1);
    std::fill_n(to, columns, Cell{});
    const int canvasRow = *canvasTop_ + row - 1;
    if (canvasRow > canvas.rows()) continue;
    canvas.copyRow(canvasRow, left, {to, static_cast<std::size_t>(shown)});
  }
  Cell* const last = &frame_.at(rows + 1, 1);
  std::fill_n(last, columns, Cell{});
  std::copy_n(&screen.at(kScreenRows, 1), std::min(columns, kScreenColumns), last);
}

}  // namespace meriskad
