#include "tests/support/PngImage.hpp"

#include <png.h>

#include <cstring>

namespace meriskad::testing {

std::optional<PngImage> PngImage::read(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  PngImage result;
  result.rgb_.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgb_.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  result.width_ = static_cast<int>(image.width);
  result.height_ = static_cast<int>(image.height);
  return result;
}

Rgb PngImage::at(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)) *
                        3;
  return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

}  // namespace meriskad::testing
