/*
 * Turns successive looks at the canvas into GIF frames in two comparisons: first cells against
 * shownCells_, then the drawn pixels of the differing cells against shownPixels_. Both arrays hold
 * what the frames so far show and are updated during the comparison. A finished frame waits in
 * pending_, because its delay is known only when the next one starts. show may be called
 * repeatedly with times that don't go back; finish comes once, last, and writes the frame still
 * waiting.
 */
#include "export/ReplayAnimation.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "export/CellGrid.hpp"

namespace meriskad {
namespace {

using std::chrono::milliseconds;

// The palette, and one entry more past the colours for the pixels a frame leaves alone.
std::vector<Rgb> paletteOf(const ColourTable& colours, int colourCount) {
  std::vector<Rgb> palette;
  for (int number = 0; number < colourCount; ++number)
    palette.push_back(colours.rgb(number));
  // Its index is colourCount, the value the constructor also gives transparent_: with 16 colours,
  // entry 16. The clamp to 255 keeps that index within a byte.
  palette.push_back({0, 0, 0});
  return palette;
}

// A frame's start on the GIF's clock of hundredths, rounded to the nearest, so delays
// add up to the times and never drift.
Centiseconds centiseconds(Nanoseconds t) {
  // Starts at 33.3, 66.7 and 100 ms become 3, 7 and 10, so the delays between them are 3, 4 and 3
  // hundredths from 0.
  return static_cast<Centiseconds>((t + milliseconds(5)) / milliseconds(10));
}

// A free function because encoder_, the first member initialised, needs the size before cellWidth_
// exists. Both must compute the cell width alike.
int pictureWidth(AnimatedRows rows, const Cp437Glyphs& glyphs, PictureStyle style) {
  const int cell = glyphs.width() + (style.spacing == CellSpacing::nineDots ? 1 : 0);
  return style.scale.width(rows.columns * cell);
}

int pictureHeight(AnimatedRows rows, const Cp437Glyphs& glyphs, PictureStyle style) {
  return style.scale.height(rows.count * glyphs.height());
}

}  // namespace

// glyphs is kept by reference and must outlive the animation. shownPixels_ takes its size from
// encoder_, so encoder_ must stay declared before it.
ReplayAnimation::ReplayAnimation(std::FILE* file, AnimatedRows rows, const Cp437Glyphs& glyphs,
                                 PictureStyle style, const ColourTable& colours, int colourCount,
                                 AnimationTiming timing)
    : encoder_(file, pictureWidth(rows, glyphs, style), pictureHeight(rows, glyphs, style),
               paletteOf(colours, std::clamp(colourCount, 1, 255))),
      rows_(rows),
      glyphs_(glyphs),
      style_(style),
      timing_(timing),
      transparent_(static_cast<std::uint8_t>(std::clamp(colourCount, 1, 255))),
      cellWidth_(glyphs.width() + (style.spacing == CellSpacing::nineDots ? 1 : 0)),
      shownCells_(static_cast<std::size_t>(rows.count) * static_cast<std::size_t>(rows.columns)),
      shownPixels_(static_cast<std::size_t>(encoder_.width()) *
                   static_cast<std::size_t>(encoder_.height())),
      blankRow_(static_cast<std::size_t>(rows.columns)),
      rowCells_(static_cast<std::size_t>(rows.columns)) {
  assert(timing.speed > 0);
}

Nanoseconds ReplayAnimation::onAnimationClock(Nanoseconds at) const {
  return Nanoseconds(std::llround(static_cast<double>(at.count()) / timing_.speed));
}

BlinkPhase ReplayAnimation::phaseAt(Nanoseconds t) const {
  // With the default half period, 300 ms falls in the second half, glyph hidden, and 600 ms in the
  // third, shown again.
  return (t / timing_.blinkHalfPeriod) % 2 == 0 ? BlinkPhase::glyphShown : BlinkPhase::glyphHidden;
}

std::span<const Cell> ReplayAnimation::cellsOf(const Canvas& canvas, int row) {
  const int canvasRow = rows_.first + row - 1;
  // A canvas narrower than the animation also counts as blank, since copyRow fills all of
  // rowCells_.
  if (canvasRow < 1 || canvasRow > canvas.rows() || canvas.columns() < rows_.columns)
    return blankRow_;
  canvas.copyRow(canvasRow, 1, rowCells_);
  return rowCells_;
}

std::optional<ReplayAnimation::Region> ReplayAnimation::takeChangedCells(const Canvas& canvas,
                                                                         bool blinkTurns) {
  // Only the screen's rows change: those it stood on since the last frame, and those a
  // clear took away.
  int from = 1, to = rows_.count;
  // A blink turn can alter a cell in any row, so the range is narrowed only without one.
  if (!blinkTurns) {
    // Converts canvas rows to animation rows: with 100 rows scrolled off and rows_.first at 81,
    // the screen's top is canvas row 101, animation row 21. The range may end up empty.
    from = std::max(from, lowestScreenTop_ + 1 - rows_.first + 1);
    to = std::min(to, std::max(mostRows_, canvas.rows()) - rows_.first + 1);
  }
  std::optional<Region> region;
  for (int row = from; row <= to; ++row) {
    const std::span<const Cell> now = cellsOf(canvas, row);
    Cell* shown = &shownCells_[static_cast<std::size_t>(row - 1) * now.size()];
    for (int column = 1; column <= rows_.columns; ++column) {
      const Cell& cell = now[static_cast<std::size_t>(column - 1)];
      Cell& before = shown[column - 1];
      // On a turn, a blinking cell joins the region even when equal, because its pixels change
      // while the cell does not.
      if (cell == before && !(blinkTurns && cell.blink)) continue;
      before = cell;
      if (!region) region = Region{row, row, column, column};
      // Rows are visited in ascending order, so firstRow is settled by the first difference;
      // columns can widen either way.
      region->lastRow = row;
      region->firstColumn = std::min(region->firstColumn, column);
      region->lastColumn = std::max(region->lastColumn, column);
    }
  }
  return region;
}

std::optional<ReplayAnimation::Frame> ReplayAnimation::changedPixels(Region region,
                                                                     BlinkPhase phase) {
  std::vector<std::span<const Cell>> cells;
  const auto firstColumn = static_cast<std::size_t>(region.firstColumn - 1);
  const auto columns = static_cast<std::size_t>(region.lastColumn - region.firstColumn + 1);
  // The cells taken last hold the canvas's now.
  const std::span<const Cell> taken = shownCells_;
  for (int row = region.firstRow; row <= region.lastRow; ++row)
    cells.push_back(
        taken.subspan(static_cast<std::size_t>(row - 1) * rowCells_.size() + firstColumn, columns));
  const CellPicture picture(CellGrid(static_cast<int>(columns), std::move(cells)), glyphs_,
                            style_.spacing, phase);
  const PictureScale& scale = style_.scale;
  const int sourceTop = (region.firstRow - 1) * glyphs_.height();
  const int top = scale.firstRowShowing(sourceTop);
  // The first output row showing the source row below the region, so bottom is exclusive.
  const int bottom = scale.firstRowShowing(region.lastRow * glyphs_.height());
  const int left = scale.width((region.firstColumn - 1) * cellWidth_);
  const int width = scale.width(picture.width());
  // Counts the waiting frame too, so only the very first frame is opaque.
  const bool opaque = framesWritten_ + (pending_ ? 1 : 0) == 0;

  std::vector<std::uint8_t> source(static_cast<std::size_t>(picture.width()));
  std::vector<std::uint8_t> zoomed(static_cast<std::size_t>(width));
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top));
  int drawnRow = -1;
  // The bounds of the pixels that changed, within the region.
  int minX = width, maxX = -1, minY = bottom, maxY = -1;
  for (int y = top; y < bottom; ++y) {
    // Output rows that show the same source row reuse zoomed instead of drawing it again.
    if (const int from = scale.sourceRow(y) - sourceTop; from != drawnRow) {
      picture.drawRow(from, source);
      scale.widen(source, zoomed);
      drawnRow = from;
    }
    std::uint8_t* shown =
        &shownPixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(encoder_.width()) +
                      static_cast<std::size_t>(left)];
    for (int x = 0; x < width; ++x) {
      const std::uint8_t pixel = zoomed[static_cast<std::size_t>(x)];
      if (pixel == shown[x] && !opaque) {
        pixels.push_back(transparent_);
        continue;
      }
      shown[x] = pixel;
      pixels.push_back(pixel);
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  if (opaque) return Frame{{}, left, top, width, bottom - top, std::move(pixels), false};
  // Cells can differ and still draw the same pixels; then no frame is needed.
  if (maxX < 0) return std::nullopt;
  // minX counts from left, but minY is already a row of the whole picture. With left 80, minX 3
  // and maxX 9, the frame starts at 83 and is 7 wide.
  Frame frame{{}, left + minX, minY, maxX - minX + 1, maxY - minY + 1, {}, true};
  frame.pixels.reserve(static_cast<std::size_t>(frame.width) *
                       static_cast<std::size_t>(frame.height));
  for (int y = minY; y <= maxY; ++y) {
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y - top) * width;
    frame.pixels.insert(frame.pixels.end(), row + minX, row + maxX + 1);
  }
  return frame;
}

bool ReplayAnimation::drawChanges(const Canvas& canvas, Nanoseconds t, BlinkPhase phase) {
  const bool first = framesWritten_ == 0 && !pending_;
  // Needed for the first frame too, although its region is replaced below: this call fills
  // shownCells_, which changedPixels draws from.
  std::optional<Region> region = takeChangedCells(canvas, first || phase != shownPhase_);
  // The first frame is the whole picture, with nothing under it to leave alone.
  if (first) region = Region{1, rows_.count, 1, rows_.columns};
  shownPhase_ = phase;
  // The cells are now taken, so the range restarts from the present screen, even if no frame
  // follows.
  lowestScreenTop_ = canvas.scrolledOff();
  mostRows_ = canvas.rows();
  if (!region) return false;
  std::optional<Frame> frame = changedPixels(*region, phase);
  if (!frame) return false;
  frame->start = t;
  emit(std::move(*frame));
  return true;
}

void ReplayAnimation::emit(Frame frame) {
  // The new frame's start is the old one's end. When nothing looks different, no frame comes here
  // and the waiting one simply lasts longer.
  if (pending_) writePending(frame.start);
  pending_ = std::move(frame);
}

// Needs a waiting frame. `frame` refers into pending_, so the reset comes last.
void ReplayAnimation::writePending(Nanoseconds end) {
  const Frame& frame = *pending_;
  encoder_.addFrame(GifFrame{frame.left, frame.top, frame.width, frame.height, frame.pixels,
                             centiseconds(end) - centiseconds(frame.start),
                             frame.transparent ? std::optional(transparent_) : std::nullopt});
  ++framesWritten_;
  pending_.reset();
}

void ReplayAnimation::show(Nanoseconds at, const Canvas& canvas) {
  const Nanoseconds t = onAnimationClock(at);
  // Noted before the early return below, so that a look skipped for timing still widens the rows
  // compared next time.
  lowestScreenTop_ = std::min(lowestScreenTop_, canvas.scrolledOff());
  mostRows_ = std::max(mostRows_, canvas.rows());
  // Changes before the shortest delay is up wait for the frame after.
  if (pending_ && t < pending_->start + timing_.shortestDelay) return;
  drawChanges(canvas, t, phaseAt(t));
}

bool ReplayAnimation::anyBlinking() const {
  return std::any_of(shownCells_.begin(), shownCells_.end(), [](const Cell& c) { return c.blink; });
}

void ReplayAnimation::finish(Nanoseconds at, const Canvas& canvas) {
  const Nanoseconds t = onAnimationClock(at);
  // The finished picture's last changes, as soon as the frame before has had its time.
  const Nanoseconds last = pending_ ? std::max(t, pending_->start + timing_.shortestDelay) : t;
  // Every row looked at once more, whatever the screen did since.
  lowestScreenTop_ = 0;
  // Together with the zero above, this makes the range in takeChangedCells cover rows 1 to
  // rows_.count.
  mostRows_ = std::max(mostRows_, rows_.first + rows_.count);
  const Nanoseconds holdFrom = drawChanges(canvas, last, phaseAt(last)) ? last : t;
  const Nanoseconds end = holdFrom + timing_.hold;
  if (anyBlinking()) {
    const Nanoseconds half = timing_.blinkHalfPeriod;
    // Starts at the first turn strictly after holdFrom: from 300 ms, with the default half period,
    // at about 533 ms.
    for (Nanoseconds turn = (holdFrom / half + 1) * half; turn < end; turn += half) {
      // pending_ is set here: the first drawChanges always emits a frame, and emit refills it
      // after each write.
      if (turn < pending_->start + timing_.shortestDelay) continue;
      drawChanges(canvas, turn, phaseAt(turn));
    }
  }
  // The last frame, a blink turn or the finished picture, lasts until the hold is over.
  writePending(end);
  encoder_.finish();
}

}  // namespace meriskad
