/*
 * Reads a PNG from a file or from memory into packed RGB bytes. read and decode differ only in how
 * they begin the libpng read; both then pass the image to finishRead, and a failure at either
 * stage gives nullopt.
 */
#include "tests/support/PngImage.hpp"

#include <png.h>

#include <cstring>

namespace meriskad::testing {

// Finishes a read begun by png_image_begin_read_from_file or _from_memory.
std::optional<PngImage> PngImage::finishRead(png_image& image) {
  PngImage result;
  // paletteEntries_ stays 0 for a picture without a palette, which is what indexed() relies on.
  if (image.format & PNG_FORMAT_FLAG_COLORMAP)
    result.paletteEntries_ = static_cast<int>(image.colormap_entries);
  image.format = PNG_FORMAT_RGB;
  // PNG_IMAGE_SIZE depends on the format, so it must follow the switch to RGB: a 10 by 4 picture
  // then takes 120 bytes.
  result.rgb_.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgb_.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  result.width_ = static_cast<int>(image.width);
  result.height_ = static_cast<int>(image.height);
  return result;
}

std::optional<PngImage> PngImage::read(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  return finishRead(image);
}

std::optional<PngImage> PngImage::decode(std::string_view bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  return finishRead(image);
}

Rgb PngImage::at(int x, int y) const {
  // Three bytes a pixel: in a picture 10 wide, x 3 and y 2 give (2 * 10 + 3) * 3 = 69.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)) *
                        3;
  return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

}  // namespace meriskad::testing
