#pragma once
// A picture of cells zoomed for the exports: every pixel repeated `factor` times each way,
// and with the DOS aspect every fifth row repeated once more, so 400 rows become the 480
// a VGA monitor stretched them to on its 4:3 screen.

#include <cstdint>
#include <span>
#include <vector>

#include "export/CellPicture.hpp"

namespace meriskad {

struct PictureScale {
  static constexpr int kLargestFactor = 16;

  int factor = 1;
  bool dosAspect = false;

  int width(int sourceWidth) const { return sourceWidth * factor; }
  // The first row of the zoomed picture that shows source row `sourceRow`; for the
  // picture's height, the row past its last.
  int firstRowShowing(int sourceRow) const {
    return dosAspect ? (6 * factor * sourceRow + 4) / 5 : factor * sourceRow;
  }
  int height(int sourceHeight) const { return firstRowShowing(sourceHeight); }
  // The source row that row `y` of the zoomed picture shows.
  int sourceRow(int y) const { return dosAspect ? 5 * y / (6 * factor) : y / factor; }

  // A source row of pixels as the zoomed picture shows it: each pixel `factor` times.
  void widen(std::span<const std::uint8_t> source, std::span<std::uint8_t> zoomed) const;

  friend bool operator==(const PictureScale&, const PictureScale&) = default;
};

class ScaledPicture {
 public:
  // Keeps a reference to `picture`, which must outlive it.
  ScaledPicture(const CellPicture& picture, PictureScale scale = {})  // NOLINT: a plain picture
      : picture_(picture), scale_(scale) {}

  int width() const { return scale_.width(picture_.width()); }
  int height() const { return scale_.height(picture_.height()); }
  int colourCount() const { return picture_.colourCount(); }

  // Row y of the zoomed picture as colour numbers, `width()` of them. Rows are best drawn in
  // order: a source row drawn for one is kept for the rows below that repeat it.
  void drawRow(int y, std::span<std::uint8_t> pixels) const;

 private:
  const CellPicture& picture_;
  PictureScale scale_;
  mutable std::vector<std::uint8_t> source_;
  mutable int sourceRow_ = -1;
};

}  // namespace meriskad
