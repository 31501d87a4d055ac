#include "formats/ImageParts.hpp"
#include "formats/ImageReaders.hpp"

namespace meriskad {
namespace {

constexpr std::size_t kIdfHeaderSize = 12;
constexpr std::size_t kIdfFontSize = 256 * 16;
constexpr std::size_t kIdfPaletteSize = 16 * 3;
// A character of 1 on attribute 0 opens a run: a 16-bit count, then the cell it repeats.
constexpr std::uint16_t kRunMark = 0x0001;

}  // namespace

TextImage readIceDraw(ByteReader& reader) {
  if (reader.left() < kIdfHeaderSize + kIdfFontSize + kIdfPaletteSize)
    throw FormatError("too short for an iCE Draw file");
  ByteReader header(reader.take(kIdfHeaderSize));
  if (header.take(4) !=
      "\x04"
      "1.4")
    throw FormatError("no iCE Draw header");
  const int left = header.littleEndian16();
  header.littleEndian16();  // top
  const int right = header.littleEndian16();
  if (right < left) throw FormatError("the picture has no width");

  TextImage image;
  image.iceColours = true;  // iCE Draw has no blink
  ImageFiller filler(image, right - left + 1);
  // The cells end where the font and the palette at the file's end begin. An odd byte at
  // the end of the cells is half a cell, as in BIN: nothing to draw.
  const std::size_t dataEnd = reader.position() + reader.left() - kIdfFontSize - kIdfPaletteSize;
  const auto cellsLeft = [&] { return dataEnd - reader.position(); };
  while (cellsLeft() >= 2 && !filler.full()) {
    const std::uint16_t word = reader.littleEndian16();
    if (word == kRunMark) {
      if (cellsLeft() < 4) break;
      const int count = reader.littleEndian16();
      const std::uint8_t glyph = reader.byte();
      const Cell cell = cellOf(glyph, reader.byte(), true);
      // Past the largest picture the rest of the run is dropped, not counted through.
      for (int i = 0; i < count && !filler.full(); ++i)
        filler.put(cell);
    } else {
      filler.put(cellOf(static_cast<std::uint8_t>(word & 0xFF),
                        static_cast<std::uint8_t>(word >> 8), true));
    }
  }
  filler.finish();

  reader.skip(dataEnd - reader.position());
  image.font = TextFont{16, 256, std::string(reader.take(kIdfFontSize))};
  image.palette = readSixBitPalette(reader, 16);
  return image;
}

}  // namespace meriskad
