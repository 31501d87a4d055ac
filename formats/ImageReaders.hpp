#pragma once
// The image formats: files of character cells, each read whole into a TextImage. Pure:
// bytes in, cells out, the bytes read once from the start to the end, so a file need not
// be held in memory beside its cells. Each throws FormatError for bytes that are not what
// they claim.

#include <string_view>

#include "formats/ByteReader.hpp"
#include "formats/TextImage.hpp"

namespace meriskad {

// BIN: character and attribute pairs, `width` cells a row; the blink bit is a bright
// background when `iceColours` is set.
TextImage readBinaryText(ByteReader& bytes, int width, bool iceColours);

// XBin: its header, then an optional palette and font, then the cells, maybe compressed.
TextImage readXBin(ByteReader& bytes);

// ArtWorx ADF: a version byte, a 64-colour EGA palette, a font, then 80-column BIN.
TextImage readArtWorx(ByteReader& bytes);

// iCE Draw IDF: the picture's bounds, run-length coded cells, then its font and palette.
TextImage readIceDraw(ByteReader& bytes);

// TundraDraw TND: its header, then characters and commands that place the cursor or set
// 24-bit colours, `width` cells a row.
TextImage readTundraDraw(ByteReader& bytes, int width);

// The same over bytes in memory.
inline TextImage readBinaryText(std::string_view bytes, int width, bool iceColours) {
  ByteReader reader(bytes);
  return readBinaryText(reader, width, iceColours);
}
inline TextImage readXBin(std::string_view bytes) {
  ByteReader reader(bytes);
  return readXBin(reader);
}
inline TextImage readArtWorx(std::string_view bytes) {
  ByteReader reader(bytes);
  return readArtWorx(reader);
}
inline TextImage readIceDraw(std::string_view bytes) {
  ByteReader reader(bytes);
  return readIceDraw(reader);
}
inline TextImage readTundraDraw(std::string_view bytes, int width) {
  ByteReader reader(bytes);
  return readTundraDraw(reader, width);
}

}  // namespace meriskad
