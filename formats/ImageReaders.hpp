#pragma once
// The image formats: files of character cells, each read whole into a TextImage. Pure:
// bytes in, cells out. Each throws FormatError for bytes that are not what they claim.

#include <string_view>

#include "formats/TextImage.hpp"

namespace meriskad {

// BIN: character and attribute pairs, `width` cells a row; the blink bit is a bright
// background when `iceColours` is set.
TextImage readBinaryText(std::string_view bytes, int width, bool iceColours);

// XBin: its header, then an optional palette and font, then the cells, maybe compressed.
TextImage readXBin(std::string_view bytes);

// ArtWorx ADF: a version byte, a 64-colour EGA palette, a font, then 80-column BIN.
TextImage readArtWorx(std::string_view bytes);

// iCE Draw IDF: the picture's bounds, run-length coded cells, then its font and palette.
TextImage readIceDraw(std::string_view bytes);

// TundraDraw TND: its header, then characters and commands that place the cursor or set
// 24-bit colours, `width` cells a row.
TextImage readTundraDraw(std::string_view bytes, int width);

}  // namespace meriskad
