#pragma once
// giflib, loaded when the first animation is written rather than at every start.
// Its header gives the types and the constants; the calls go through the pointers here.

#include <gif_lib.h>

#include "export/GifEncoder.hpp"

namespace meriskad {

// Every call the GIF encoder makes, one line each.
#define MERISKAD_GIF_CALLS(CALL) \
  CALL(EGifCloseFile)            \
  CALL(EGifGCBToExtension)       \
  CALL(EGifOpen)                 \
  CALL(EGifPutExtension)         \
  CALL(EGifPutExtensionBlock)    \
  CALL(EGifPutExtensionLeader)   \
  CALL(EGifPutExtensionTrailer)  \
  CALL(EGifPutImageDesc)         \
  CALL(EGifPutLine)              \
  CALL(EGifPutScreenDesc)        \
  CALL(EGifSetGifVersion)        \
  CALL(GifErrorString)           \
  CALL(GifFreeMapObject)         \
  CALL(GifMakeMapObject)

struct GifLibrary {
#define MERISKAD_GIF_POINTER(name) decltype(&::name) name = nullptr;
  MERISKAD_GIF_CALLS(MERISKAD_GIF_POINTER)
#undef MERISKAD_GIF_POINTER
};

// The library, loaded on the first call and kept; throws GifFailure when it is missing.
const GifLibrary& gifLibrary();

}  // namespace meriskad
