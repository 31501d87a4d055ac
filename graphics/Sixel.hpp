#pragma once
// Pictures as DEC sixel graphics, drawn with their top-left corner at the cursor's cell.
// Pure: pixels in, bytes out.

#include <string>

#include "console/ColourTable.hpp"
#include "graphics/IndexedImage.hpp"

namespace meriskad {

// The image as one sixel sequence: a colour register for each colour number it uses (so
// at most 256), every pixel set, and nothing outside the image touched, even below its
// last row where the last band of six rows runs past it.
[[nodiscard]] std::string sixelImage(const IndexedImage& image, const ColourTable& colours);

}  // namespace meriskad
