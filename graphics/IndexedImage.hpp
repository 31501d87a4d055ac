#pragma once
// A picture of colour numbers, as the cells number their colours: what the terminal's
// graphics are drawn from. Plain data, no I/O.

#include <cstdint>
#include <vector>

namespace meriskad {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height, row by row

  IndexedImage() = default;
  IndexedImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h)) {}

  std::uint8_t at(int x, int y) const { return pixels[index(x, y)]; }
  std::uint8_t& at(int x, int y) { return pixels[index(x, y)]; }

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * width + x); }
};

// The rectangle of `image` from (x, y), `width` by `height` pixels.
[[nodiscard]] IndexedImage cropped(const IndexedImage& image, int x, int y, int width, int height);

// Each pixel repeated `across` times in a row and each row `down` times: whole-number
// zoom, so every VGA pixel stays a sharp block.
[[nodiscard]] IndexedImage enlarged(const IndexedImage& image, int across, int down);

}  // namespace meriskad
