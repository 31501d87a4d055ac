#include "formats/ImageParts.hpp"

namespace meriskad {

std::vector<Rgb> readSixBitPalette(ByteReader& reader, std::size_t count) {
  std::vector<Rgb> palette(count);
  for (Rgb& entry : palette) {
    entry.r = fromSixBits(reader.byte());
    entry.g = fromSixBits(reader.byte());
    entry.b = fromSixBits(reader.byte());
  }
  return palette;
}

ImageFiller::ImageFiller(TextImage& image, int width, int height)
    : image_(image), fixedHeight_(height > 0) {
  if (width <= 0) throw FormatError("the picture has no width");
  const auto columns = static_cast<std::size_t>(width);
  if (columns > kMaxImageCells) throw FormatError("the picture is too wide");
  const std::size_t rowsAllowed = kMaxImageCells / columns;
  if (fixedHeight_ && static_cast<std::size_t>(height) > rowsAllowed)
    throw FormatError("the picture is too large");
  capacity_ = columns * (fixedHeight_ ? static_cast<std::size_t>(height) : rowsAllowed);
  image_.width = width;
  image_.height = fixedHeight_ ? height : 0;
  image_.cells.clear();
  // Room for all the cells at once: growing as they come would copy them and hold them
  // twice at once, and the pages of the block that no cell reaches cost nothing.
  image_.cells.reserve(capacity_);
}

bool ImageFiller::full() const {
  return image_.cells.size() >= capacity_;
}

void ImageFiller::put(Cell cell) {
  if (full()) {
    if (fixedHeight_) throw FormatError("the data runs past the picture");
    return;  // rows beyond the largest picture are dropped
  }
  image_.cells.push_back(cell);
}

void ImageFiller::finish() {
  const auto columns = static_cast<std::size_t>(image_.width);
  if (fixedHeight_) {
    if (image_.cells.size() != capacity_) throw FormatError("the picture is cut short");
    return;
  }
  if (image_.cells.empty()) throw FormatError("the picture has no cells");
  // Rounds up to whole rows: 161 cells at 80 columns make 3 rows, padded to 240 cells.
  const std::size_t rows = (image_.cells.size() + columns - 1) / columns;
  image_.cells.resize(rows * columns, Cell{' ', 7, 0, false});
  image_.height = static_cast<int>(rows);
}

}  // namespace meriskad
