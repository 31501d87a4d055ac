#include <array>

#include "formats/ImageParts.hpp"
#include "formats/ImageReaders.hpp"

namespace meriskad {
namespace {

constexpr int kAdfColumns = 80;
constexpr std::size_t kAdfFontSize = 256 * 16;

// The EGA palette registers of the 16 text colours: which of the 64 each one shows.
constexpr std::array<std::size_t, 16> kTextColourRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                              56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

TextImage readArtWorx(ByteReader& reader) {
  reader.byte();  // the version: every ArtWorx file there is reads the same way
  const std::vector<Rgb> egaColours = readSixBitPalette(reader, 64);
  TextImage image;
  for (const std::size_t entry : kTextColourRegisters)
    image.palette.push_back(egaColours[entry]);
  image.font = TextFont{16, 256, std::string(reader.take(kAdfFontSize))};
  // ArtWorx draws with blinking off: the attribute's bit 7 brightens the background.
  image.iceColours = true;
  if (reader.left() < 2) throw FormatError("the picture has no cells");
  TextImage picture = readBinaryText(reader, kAdfColumns, true);
  image.width = picture.width;
  image.height = picture.height;
  image.cells = std::move(picture.cells);
  return image;
}

}  // namespace meriskad
