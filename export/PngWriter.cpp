#include "export/PngWriter.hpp"

#include <csetjmp>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/PngLibrary.hpp"

namespace meriskad {
namespace {

struct ErrorState {
  std::string message;
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
  const PngLibrary& lib = pngLibrary();
  static_cast<ErrorState*>(lib.png_get_error_ptr(png))->message = message;
  lib.png_longjmp(png, 1);
  std::abort();  // png_longjmp never comes back
}

void onPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so everything with a destructor is made before the
// setjmp and nothing is made after it: the jump then skips no destructor.
bool writeRows(const PngLibrary& lib, std::FILE* file, const ScaledPicture& picture,
               ErrorState& error, std::vector<png_byte>& row, std::vector<png_color>& colours) {
  png_structp png =
      lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
  if (png == nullptr) {
    error.message = "out of memory";
    return false;
  }
  png_infop info = lib.png_create_info_struct(png);
  // What png_jmpbuf() says, through the pointer.
  if (setjmp(*lib.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    lib.png_destroy_write_struct(&png, &info);
    return false;
  }
  if (info == nullptr) lib.png_error(png, "out of memory");
  lib.png_init_io(png, file);
  lib.png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
                   static_cast<png_uint_32>(picture.height()), colours.size() <= 16 ? 4 : 8,
                   PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                   PNG_FILTER_TYPE_DEFAULT);
  lib.png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  // Filters seldom help an indexed picture and cost time on every row.
  lib.png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  lib.png_write_info(png, info);
  // We hand over one byte a pixel; at 4 bits libpng packs two into each byte.
  lib.png_set_packing(png);
  for (int y = 0; y < picture.height(); ++y) {
    picture.drawRow(y, row);
    lib.png_write_row(png, row.data());
  }
  lib.png_write_end(png, info);
  lib.png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void writePng(std::FILE* file, const ScaledPicture& picture, const ColourTable& table) {
  if (picture.width() <= 0 || picture.height() <= 0) throw PngFailure("the picture is empty");
  const PngLibrary& lib = pngLibrary();
  ErrorState error;
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width()));
  std::vector<png_color> colours;
  for (int number = 0; number < picture.colourCount(); ++number) {
    const Rgb c = table.rgb(number);
    colours.push_back({c.r, c.g, c.b});
  }
  if (!writeRows(lib, file, picture, error, row, colours)) throw PngFailure(error.message);
  if (std::fflush(file) != 0 || std::ferror(file))
    throw PngFailure("the picture could not be written");
}

}  // namespace meriskad
