/*
 * Decodes a PNG through libpng's simplified API into RGB pixels, keeping a note of whether the
 * source had a palette. readPngFile loads the whole file and hands its bytes to decodePng, and
 * both report failure by throwing.
 */
#include "tests/support/PngFiles.hpp"

#include <png.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace meriskad::testing {

// libpng writes 3 bytes a pixel straight into the vector.
static_assert(sizeof(Rgb) == 3);

PngPicture decodePng(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw std::runtime_error(image.message);
  PngPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // The format describes the source only until it is overwritten below with the layout wanted for
  // the output, so the palette facts are taken first.
  picture.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  picture.paletteEntries = static_cast<int>(image.colormap_entries);
  image.format = PNG_FORMAT_RGB;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                        static_cast<std::size_t>(picture.height));
  // A row stride of 0 means rows packed without gaps, which is how at() indexes them.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    // The message lives inside image, so it is copied before the image is freed.
    const std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error(message);
  }
  return picture;
}

PngPicture readPngFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return decodePng({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

}  // namespace meriskad::testing
