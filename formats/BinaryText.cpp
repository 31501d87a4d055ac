#include "formats/ImageParts.hpp"
#include "formats/ImageReaders.hpp"

namespace meriskad {

TextImage readBinaryText(ByteReader& reader, int width, bool iceColours) {
  TextImage image;
  image.palette = vgaPalette();
  image.iceColours = iceColours;
  ImageFiller filler(image, width);
  // An odd byte at the end is half a cell: nothing to draw.
  while (reader.left() >= 2 && !filler.full()) {
    const std::uint8_t glyph = reader.byte();
    filler.put(cellOf(glyph, reader.byte(), iceColours));
  }
  filler.finish();
  return image;
}

}  // namespace meriskad
