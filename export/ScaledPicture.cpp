/*
 * Zooms a picture one row at a time: drawRow finds the source row, keeps it drawn between calls,
 * and has widen repeat its pixels across.
 */
#include "export/ScaledPicture.hpp"

#include <algorithm>
#include <cassert>

namespace meriskad {

void PictureScale::widen(std::span<const std::uint8_t> source,
                         std::span<std::uint8_t> zoomed) const {
  assert(zoomed.size() == source.size() * static_cast<std::size_t>(factor));
  if (factor == 1) {
    std::copy(source.begin(), source.end(), zoomed.begin());
    return;
  }
  auto out = zoomed.begin();
  for (const std::uint8_t pixel : source)
    out = std::fill_n(out, factor, pixel);
}

void ScaledPicture::drawRow(int y, std::span<std::uint8_t> pixels) const {
  assert(y >= 0 && y < height() && static_cast<int>(pixels.size()) == width());
  const int from = scale_.sourceRow(y);
  // At factor 2 without the DOS aspect, rows 6 and 7 both show source row 3, so the second skips
  // the draw.
  if (from != sourceRow_) {
    source_.resize(static_cast<std::size_t>(picture_.width()));
    picture_.drawRow(from, source_);
    sourceRow_ = from;
  }
  scale_.widen(source_, pixels);
}

}  // namespace meriskad
