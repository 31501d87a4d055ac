/*
 * Cuts and magnifies pictures of colour numbers by copying whole runs of pixels, always into a new
 * image.
 */
#include "graphics/IndexedImage.hpp"

#include <algorithm>
#include <cassert>

namespace meriskad {

IndexedImage cropped(const IndexedImage& image, int x, int y, int width, int height) {
  // The caller must keep the rectangle inside the image: the assert is gone in builds with NDEBUG.
  assert(x >= 0 && y >= 0 && x + width <= image.width && y + height <= image.height);
  IndexedImage part(width, height);
  for (int row = 0; row < height; ++row) {
    const auto from = image.pixels.begin() + (y + row) * image.width + x;
    std::copy(from, from + width, part.pixels.begin() + row * width);
  }
  return part;
}

IndexedImage enlarged(const IndexedImage& image, int across, int down) {
  assert(across >= 1 && down >= 1);
  IndexedImage big(image.width * across, image.height * down);
  for (int y = 0; y < image.height; ++y) {
    auto out = big.pixels.begin() + y * down * big.width;
    // fill_n returns the end of its run, where the next pixel starts: 5, 7 with `across` 3 becomes
    // 5 5 5 7 7 7.
    for (int x = 0; x < image.width; ++x)
      out = std::fill_n(out, across, image.at(x, y));
    // The other rows of the band are copies of the first.
    const auto first = big.pixels.begin() + y * down * big.width;
    // Starts at 1 because the band's first row is already drawn; with `down` 1 nothing is copied.
    for (int copy = 1; copy < down; ++copy)
      std::copy(first, first + big.width, first + copy * big.width);
  }
  return big;
}

}  // namespace meriskad
