#include "export/GifLibrary.hpp"

#include "console/LateLibrary.hpp"

namespace meriskad {
namespace {

GifLibrary load() {
  const LateLibrary<GifFailure> opened(MERISKAD_LIBGIF_SONAME,
                                       "animations are written with giflib (" MERISKAD_LIBGIF_SONAME
                                       "), which is not installed");
  GifLibrary library;
#define MERISKAD_GIF_BIND(name) opened.bind(library.name, #name);
  MERISKAD_GIF_CALLS(MERISKAD_GIF_BIND)
#undef MERISKAD_GIF_BIND
  return library;
}

}  // namespace

const GifLibrary& gifLibrary() {
  // A failed load throws out of the initialiser, and the next call tries again.
  static const GifLibrary library = load();
  return library;
}

}  // namespace meriskad
