#pragma once
// PNG files read back through libpng's own reader, for checking what the program wrote.

#include <filesystem>
#include <string>
#include <vector>

#include "console/VgaPalette.hpp"

namespace meriskad::testing {

struct PngPicture {
  int width = 0;
  int height = 0;
  bool indexed = false;     // a palette picture
  int paletteEntries = 0;   // how many colours its palette holds
  std::vector<Rgb> pixels;  // row after row

  const Rgb& at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Throws std::runtime_error with libpng's message when the bytes are no PNG.
PngPicture decodePng(const std::string& bytes);
PngPicture readPngFile(const std::filesystem::path& path);

}  // namespace meriskad::testing
