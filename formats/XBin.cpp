#include "formats/ImageParts.hpp"
#include "formats/ImageReaders.hpp"

namespace meriskad {
namespace {

constexpr std::string_view kXBinMagic = "XBIN\x1a";

enum XBinFlag : std::uint8_t {
  hasPalette = 1 << 0,
  hasFont = 1 << 1,
  compressed = 1 << 2,
  nonBlink = 1 << 3,
  fiveTwelve = 1 << 4,
};

// In 512-character mode the attribute's bit 3 picks the font half, not the brightness.
Cell xbinCell(std::uint8_t glyph, std::uint8_t attribute, const TextImage& image) {
  Cell cell = cellOf(glyph, attribute, image.iceColours);
  if (image.fiveTwelveCharacters) cell.foreground &= 0x07;
  return cell;
}

void readRawCells(ByteReader& reader, ImageFiller& filler, const TextImage& image) {
  while (!filler.full()) {
    const std::uint8_t glyph = reader.byte();
    filler.put(xbinCell(glyph, reader.byte(), image));
  }
}

// Each run starts with a byte: its top two bits say what repeats, the other six how many
// cells (1-64) it covers. Runs may go on across rows, never past the picture.
void readCompressedCells(ByteReader& reader, ImageFiller& filler, const TextImage& image) {
  while (!filler.full()) {
    const std::uint8_t header = reader.byte();
    const int count = (header & 0x3F) + 1;
    switch (header >> 6) {
      case 0:  // each cell its own character and attribute
        for (int i = 0; i < count; ++i) {
          const std::uint8_t glyph = reader.byte();
          filler.put(xbinCell(glyph, reader.byte(), image));
        }
        break;
      case 1: {  // one character, an attribute for each cell
        const std::uint8_t glyph = reader.byte();
        for (int i = 0; i < count; ++i)
          filler.put(xbinCell(glyph, reader.byte(), image));
        break;
      }
      case 2: {  // one attribute, a character for each cell
        const std::uint8_t attribute = reader.byte();
        for (int i = 0; i < count; ++i)
          filler.put(xbinCell(reader.byte(), attribute, image));
        break;
      }
      default: {  // one character and attribute for every cell
        const std::uint8_t glyph = reader.byte();
        const Cell cell = xbinCell(glyph, reader.byte(), image);
        for (int i = 0; i < count; ++i)
          filler.put(cell);
        break;
      }
    }
  }
}

}  // namespace

TextImage readXBin(ByteReader& reader) {
  if (reader.take(kXBinMagic.size()) != kXBinMagic) throw FormatError("no XBin header");
  const int width = reader.littleEndian16();
  const int height = reader.littleEndian16();
  const int fontHeight = reader.byte();
  const std::uint8_t flags = reader.byte();
  if (height == 0) throw FormatError("the picture has no rows");

  TextImage image;
  image.iceColours = (flags & nonBlink) != 0;
  image.fiveTwelveCharacters = (flags & fiveTwelve) != 0;
  image.palette = (flags & hasPalette) ? readSixBitPalette(reader, 16) : vgaPalette();
  if (flags & hasFont) {
    if (fontHeight < 1 || fontHeight > 32) throw FormatError("a font of no height");
    TextFont font{fontHeight, image.fiveTwelveCharacters ? 512 : 256, {}};
    font.bitmap = std::string(reader.take(static_cast<std::size_t>(fontHeight * font.glyphs)));
    image.font = std::move(font);
  }
  ImageFiller filler(image, width, height);
  if (flags & compressed) {
    readCompressedCells(reader, filler, image);
  } else {
    readRawCells(reader, filler, image);
  }
  filler.finish();
  return image;
}

}  // namespace meriskad
