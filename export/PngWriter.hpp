#pragma once
// Writes a picture of colour numbers as an indexed PNG through libpng, one row at
// a time: 16 palette entries, 4 bits a pixel.

#include <array>
#include <cstdio>
#include <stdexcept>

#include "console/VgaPalette.hpp"
#include "export/CellPicture.hpp"

namespace meriskad {

using Palette = std::array<Rgb, 16>;

// libpng refused the picture or the file could not be written; what() says why.
class PngFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `picture` to `file` with its colour numbers looked up in `palette`. Throws PngFailure.
void writePng(std::FILE* file, const CellPicture& picture, const Palette& palette = kVgaPalette);

}  // namespace meriskad
