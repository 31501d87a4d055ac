#pragma once
// The paced replay as an animated GIF. The replay's canvas is looked at whenever the
// replay's clock is about to move; what changed since the last frame becomes the next
// frame, the smallest rectangle around it with the unchanged pixels transparent. Frames
// come no closer than a GIF player keeps up with, blinking cells take turns at the VGA's
// rate, and the finished picture is held a while before the animation starts over.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "console/Canvas.hpp"
#include "console/ColourTable.hpp"
#include "console/Time.hpp"
#include "export/CellPicture.hpp"
#include "export/GifEncoder.hpp"
#include "export/ScaledPicture.hpp"

namespace meriskad {

struct AnimationTiming {
  // The animation this many times as fast as the replay.
  double speed = 1.0;
  // Browsers draw a GIF frame of a shorter delay more slowly, not more quickly.
  Nanoseconds shortestDelay = std::chrono::milliseconds(20);
  Nanoseconds hold = std::chrono::seconds(4);
  // Blinking cells on and off about 1.9 times a second, as a VGA card blinks them.
  Nanoseconds blinkHalfPeriod = std::chrono::microseconds(266'667);
};

// The canvas rows the animation shows, as the finished picture has them: rows `first` to
// `first + count - 1`, `columns` wide. Rows the canvas does not have yet are blank.
struct AnimatedRows {
  int first = 1;
  int count = kScreenRows;
  int columns = kScreenColumns;
};

// How the cells become pixels, as for a still picture.
struct PictureStyle {
  CellSpacing spacing = CellSpacing::fontWidth;
  PictureScale scale{};
};

class ReplayAnimation {
 public:
  // Colour numbers below `colourCount` (255 at most) as `colours` has them. Throws
  // GifFailure, also for a picture too large for a GIF.
  ReplayAnimation(std::FILE* file, AnimatedRows rows, const Cp437Glyphs& glyphs, PictureStyle style,
                  const ColourTable& colours, int colourCount, AnimationTiming timing = {});

  // The canvas as it stands from `at` on the replay's clock, counted from its start. Throws
  // GifFailure.
  void show(Nanoseconds at, const Canvas& canvas);
  // The replay ended at `at` with `canvas`: its last frame, the hold, the end of the file.
  void finish(Nanoseconds at, const Canvas& canvas);

  int framesWritten() const { return framesWritten_; }

 private:
  struct Region {
    int firstRow, lastRow, firstColumn, lastColumn;  // rows of the animation, from 1
  };
  struct Frame {
    Nanoseconds start{};
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    bool transparent = false;
  };

  Nanoseconds onAnimationClock(Nanoseconds at) const;
  BlinkPhase phaseAt(Nanoseconds t) const;
  // The animation's row `row` of the canvas's cells, valid until the next call.
  std::span<const Cell> cellsOf(const Canvas& canvas, int row);
  // The region of cells that differ from the frames so far, which from then on hold the
  // canvas's; all blinking cells too when the blink turns.
  std::optional<Region> takeChangedCells(const Canvas& canvas, bool blinkTurns);
  // Draws the changes as the next frame, starting at `t`. False when nothing looks different.
  bool drawChanges(const Canvas& canvas, Nanoseconds t, BlinkPhase phase);
  // Of the cells the region's rows hold after takeChangedCells.
  std::optional<Frame> changedPixels(Region region, BlinkPhase phase);
  void emit(Frame frame);
  void writePending(Nanoseconds end);
  bool anyBlinking() const;

  GifEncoder encoder_;
  AnimatedRows rows_;
  const Cp437Glyphs& glyphs_;
  PictureStyle style_;
  AnimationTiming timing_;
  std::uint8_t transparent_;
  int cellWidth_;
  std::vector<Cell> shownCells_;
  std::vector<std::uint8_t> shownPixels_;
  const std::vector<Cell> blankRow_;
  std::vector<Cell> rowCells_;
  BlinkPhase shownPhase_ = BlinkPhase::glyphShown;
  std::optional<Frame> pending_;
  // The canvas rows the screen has stood on since the last frame, and the most rows it had.
  int lowestScreenTop_ = 0;
  int mostRows_ = 0;
  int framesWritten_ = 0;
};

}  // namespace meriskad
