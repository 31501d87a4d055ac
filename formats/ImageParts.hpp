#pragma once
// What the image readers share: 6-bit VGA palette entries, and a picture filled cell by
// cell in reading order that refuses to grow past what the format allows.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/ByteReader.hpp"
#include "formats/TextImage.hpp"

namespace meriskad {

// A VGA DAC value (0-63) spread over 0-255, so 63 is full white.
constexpr std::uint8_t fromSixBits(std::uint8_t value) {
  value &= 0x3F;
  return static_cast<std::uint8_t>((value << 2) | (value >> 4));
}

// `count` entries of three 6-bit values each.
std::vector<Rgb> readSixBitPalette(ByteReader& reader, std::size_t count);

// Fills an image of a known width row by row. With a height, the picture has exactly
// width * height cells and a cell past them is a FormatError; without one, rows are
// added as the cells come, up to kMaxImageCells.
class ImageFiller {
 public:
  ImageFiller(TextImage& image, int width, int height = 0);

  void put(Cell cell);
  bool full() const;
  // The last row padded with blanks; with a height, the cells left unfilled are an error.
  void finish();

 private:
  TextImage& image_;
  std::size_t capacity_;
  bool fixedHeight_;
};

}  // namespace meriskad
