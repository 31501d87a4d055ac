#include "formats/ImageParts.hpp"
#include "formats/ImageReaders.hpp"

namespace meriskad {

TextImage readBinaryText(std::string_view bytes, int width, bool iceColours) {
  TextImage image;
  image.palette = vgaPalette();
  image.iceColours = iceColours;
  ImageFiller filler(image, width);
  // An odd byte at the end is half a cell: nothing to draw.
  for (std::size_t i = 0; i + 1 < bytes.size() && !filler.full(); i += 2) {
    filler.put(cellOf(static_cast<std::uint8_t>(bytes[i]), static_cast<std::uint8_t>(bytes[i + 1]),
                      iceColours));
  }
  filler.finish();
  return image;
}

}  // namespace meriskad
