#pragma once
// Writes a picture of colour numbers as an indexed PNG through libpng, one row at
// a time: 16 palette entries at 4 bits a pixel, or as many as the picture's colour
// numbers reach (256 at most) at 8 bits a pixel.

#include <cstdio>
#include <stdexcept>

#include "console/ColourTable.hpp"
#include "export/ScaledPicture.hpp"

namespace meriskad {

// libpng refused the picture or the file could not be written; what() says why.
class PngFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `picture` to `file` with its colour numbers looked up in `colours`. Throws PngFailure.
void writePng(std::FILE* file, const ScaledPicture& picture, const ColourTable& colours = {});

}  // namespace meriskad
