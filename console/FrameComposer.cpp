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
                                          int windowColumns, bool wide) {
  const bool wideScreen = !canvasTop_ && wide;
  if (!composes(wideScreen)) return screen;
  const int columns = canvasTop_ || wideScreen ? windowColumns : kScreenColumns;
  if (columns == kScreenColumns) {
    frame_ = screen;
  } else {
    if (frame_.columns() != columns) frame_ = ScreenCells(columns);
    const auto beyond = static_cast<std::size_t>(columns - kScreenColumns);
    for (int row = 1; row <= kScreenRows; ++row) {
      // The screen, with the key help and prompts over the art; beside it the rest of the
      // device's own row, or blanks beside the key help under a window over the canvas.
      Cell* const to = &frame_.at(row, 1);
      std::copy_n(&screen.at(row, 1), kScreenColumns, to);
      if (wideScreen) {
        std::copy_n(canvas.screenRow(row).begin() + kScreenColumns, beyond, to + kScreenColumns);
      } else {
        std::fill_n(to + kScreenColumns, beyond, Cell{});
      }
    }
  }
  if (canvasTop_) {
    // A terminal grown narrower since keeps the window's right edge on the canvas.
    const int left = std::min(canvasFirstColumn_, canvas.columns() - columns + 1);
    for (int row = 1; row < kScreenRows; ++row) {
      const auto shown = canvas.row(*canvasTop_ + row - 1).begin() + (left - 1);
      std::copy(shown, shown + columns, &frame_.at(row, 1));
    }
  }
  if (overlay_)
    std::copy(overlay_->cells.begin(), overlay_->cells.end(),
              &frame_.at(overlay_->row, overlay_->column));
  if (box_) {
    const auto width = static_cast<std::size_t>(box_->columns);
    for (int row = 0; row < box_->rows(); ++row) {
      const auto from = box_->cells.begin() + static_cast<std::ptrdiff_t>(row * box_->columns);
      std::copy(from, from + static_cast<std::ptrdiff_t>(width),
                &frame_.at(box_->topLeft.row + row, box_->topLeft.column));
    }
  }
  return frame_;
}

}  // namespace meriskad
