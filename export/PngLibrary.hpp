#pragma once
// libpng, loaded when the first PNG is written rather than at every start, which would
// otherwise map and relocate it (and zlib under it) for a replay that never needs them.
// Its header gives the types and the constants; the calls go through the pointers here.

#include <png.h>

#include "export/PngWriter.hpp"

namespace meriskad {

// Every call the PNG writer makes, one line each.
#define MERISKAD_PNG_CALLS(CALL) \
  CALL(png_create_info_struct)   \
  CALL(png_create_write_struct)  \
  CALL(png_destroy_write_struct) \
  CALL(png_error)                \
  CALL(png_get_error_ptr)        \
  CALL(png_init_io)              \
  CALL(png_longjmp)              \
  CALL(png_set_IHDR)             \
  CALL(png_set_PLTE)             \
  CALL(png_set_filter)           \
  CALL(png_set_longjmp_fn)       \
  CALL(png_set_packing)          \
  CALL(png_write_end)            \
  CALL(png_write_info)           \
  CALL(png_write_row)

struct PngLibrary {
#define MERISKAD_PNG_POINTER(name) decltype(&::name) name = nullptr;
  MERISKAD_PNG_CALLS(MERISKAD_PNG_POINTER)
#undef MERISKAD_PNG_POINTER
};

// The library, loaded on the first call and kept; throws PngFailure when it is missing.
const PngLibrary& pngLibrary();

}  // namespace meriskad
