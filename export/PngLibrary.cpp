#include "export/PngLibrary.hpp"

#include "console/LateLibrary.hpp"

namespace meriskad {
namespace {

PngLibrary load() {
  const LateLibrary<PngFailure> opened(MERISKAD_LIBPNG_SONAME,
                                       "pictures are written with libpng (" MERISKAD_LIBPNG_SONAME
                                       "), which is not installed");
  PngLibrary library;
#define MERISKAD_PNG_BIND(name) opened.bind(library.name, #name);
  MERISKAD_PNG_CALLS(MERISKAD_PNG_BIND)
#undef MERISKAD_PNG_BIND
  return library;
}

}  // namespace

const PngLibrary& pngLibrary() {
  // A failed load throws out of the initialiser, and the next call tries again.
  static const PngLibrary library = load();
  return library;
}

}  // namespace meriskad
