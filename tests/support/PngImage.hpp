#pragma once
// A PNG file read into 8-bit RGB pixels with libpng, for comparing the canvas with
// pictures drawn by other programs.

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "console/VgaPalette.hpp"

namespace meriskad::testing {

class PngImage {
 public:
  // nullopt when the file cannot be read as a PNG.
  static std::optional<PngImage> read(const std::filesystem::path& path);
  // The same for a PNG held in memory.
  static std::optional<PngImage> decode(std::string_view bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  // Whether the file is a palette picture, and how many colours its palette holds.
  bool indexed() const { return paletteEntries_ > 0; }
  int paletteEntries() const { return paletteEntries_; }
  // x from 0 to width() - 1, y from 0 to height() - 1, from the top left.
  Rgb at(int x, int y) const;

 private:
  static std::optional<PngImage> finishRead(png_image& image);

  int width_ = 0;
  int height_ = 0;
  int paletteEntries_ = 0;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace meriskad::testing
