#pragma once
// A PNG file read into 8-bit RGB pixels with libpng, for comparing the canvas with
// pictures drawn by other programs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "console/VgaPalette.hpp"

namespace meriskad::testing {

class PngImage {
 public:
  // nullopt when the file cannot be read as a PNG.
  static std::optional<PngImage> read(const std::filesystem::path& path);

  int width() const { return width_; }
  int height() const { return height_; }
  // x from 0 to width() - 1, y from 0 to height() - 1, from the top left.
  Rgb at(int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace meriskad::testing
