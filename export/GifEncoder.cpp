/*
 * Streams an animation to an open file through giflib. The constructor writes the screen
 * description, the palette and the loop extension, addFrame appends a control block and an image
 * for each frame, and finish closes the stream and checks the file. Both fail() and finish() leave
 * gif_ null, so no frame may be added after either. The FILE itself is never closed here and stays
 * the caller's.
 */
#include "export/GifEncoder.hpp"

#include <array>
#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "export/GifLibrary.hpp"

namespace meriskad {
namespace {

// A short count is how giflib learns that a write failed.
int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* file = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), file));
}

std::string failureText(const GifLibrary& lib, int error) {
  const char* text = lib.GifErrorString(error);
  return text != nullptr ? text : "giflib error " + std::to_string(error);
}

// The application extension that makes players loop the animation for ever.
void putLoopForever(const GifLibrary& lib, GifFileType* gif, int& status) {
  // The block length of 11 below leaves out the string's terminating null. Each step runs only if
  // the one before it succeeded, so the first failure is the status the caller sees.
  static constexpr char kApplication[] = "NETSCAPE2.0";
  static constexpr std::array<GifByteType, 3> kLoops{1, 0, 0};  // sub-block 1: 0 loops, no end
  status = lib.EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  if (status == GIF_OK) status = lib.EGifPutExtensionBlock(gif, 11, kApplication);
  if (status == GIF_OK) status = lib.EGifPutExtensionBlock(gif, kLoops.size(), kLoops.data());
  if (status == GIF_OK) status = lib.EGifPutExtensionTrailer(gif);
}

}  // namespace

GifEncoder::GifEncoder(std::FILE* file, int width, int height, std::span<const Rgb> palette)
    : lib_(gifLibrary()), file_(file), width_(width), height_(height) {
  if (width <= 0 || height <= 0) throw GifFailure("the picture is empty");
  if (width > kLargestSide || height > kLargestSide)
    throw GifFailure("the picture is " + std::to_string(width) + "x" + std::to_string(height) +
                     " pixels, more than a GIF's " + std::to_string(kLargestSide) + " a side");
  if (palette.empty() || palette.size() > 256) throw GifFailure("no palette of 1 to 256 colours");
  int error = 0;
  gif_ = lib_.EGifOpen(file_, writeToFile, &error);
  // Nothing is open yet, so this throws directly instead of going through fail(), which reports
  // errors on an open stream.
  if (gif_ == nullptr) throw GifFailure(failureText(lib_, error));
  // A colour map has a power of two entries, at least two.
  const int entries = std::max(2, static_cast<int>(std::bit_ceil(palette.size())));
  // Five colours make a map of eight: entries 5 to 7 stay black, and the bit count passed on below
  // is 3.
  std::vector<GifColorType> colours(static_cast<std::size_t>(entries), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i)
    colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = lib_.GifMakeMapObject(entries, colours.data());
  if (map == nullptr) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  // Delays and the loop are GIF89a's.
  lib_.EGifSetGifVersion(gif_, true);
  int status =
      lib_.EGifPutScreenDesc(gif_, width, height, std::countr_zero(unsigned(entries)), 0, map);
  // giflib keeps its own copy of the map, so this one is freed before the status is examined,
  // whether the call succeeded or not.
  lib_.GifFreeMapObject(map);
  if (status == GIF_OK) putLoopForever(lib_, gif_, status);
  if (status != GIF_OK) fail(gif_->Error);
}

GifEncoder::~GifEncoder() {
  if (gif_ != nullptr) lib_.EGifCloseFile(gif_, nullptr);
}

// Closes the stream itself because a constructor that throws never gets its destructor run. The
// error code comes by value, since gif_->Error is gone once the stream is closed.
void GifEncoder::fail(int error) {
  if (gif_ != nullptr) lib_.EGifCloseFile(std::exchange(gif_, nullptr), nullptr);
  throw GifFailure(failureText(lib_, error));
}

void GifEncoder::addFrame(const GifFrame& frame) {
  // The rectangle must lie wholly inside the picture: in one 320 wide, a frame at left 300 may be
  // at most 20 wide. The pixel count must match exactly, because the loop below reads width times
  // height bytes.
  if (frame.width <= 0 || frame.height <= 0 || frame.left < 0 || frame.top < 0 ||
      frame.left + frame.width > width_ || frame.top + frame.height > height_ ||
      frame.pixels.size() !=
          static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
    throw GifFailure("a frame outside the picture");
  GraphicsControlBlock control{};
  // Each frame stays under the next, which draws only what changed.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = frame.delay;
  control.TransparentColor = frame.transparent ? int{*frame.transparent} : NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  lib_.EGifGCBToExtension(&control, extension.data());
  int status =
      lib_.EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data());
  // With no map of its own, the frame's colour numbers refer to the palette given to the
  // constructor.
  if (status == GIF_OK)
    status = lib_.EGifPutImageDesc(gif_, frame.left, frame.top, frame.width, frame.height, false,
                                   nullptr);
  // giflib takes the pixels by a pointer to modifiable bytes but only reads them.
  auto* pixels = const_cast<GifPixelType*>(frame.pixels.data());
  for (int y = 0; y < frame.height && status == GIF_OK; ++y)
    status =
        lib_.EGifPutLine(gif_, pixels + static_cast<std::ptrdiff_t>(y) * frame.width, frame.width);
  if (status != GIF_OK) fail(gif_->Error);
}

void GifEncoder::finish() {
  int error = 0;
  // gif_ is cleared before the result is known, so the destructor does not close the stream again
  // if this throws.
  const int status = lib_.EGifCloseFile(std::exchange(gif_, nullptr), &error);
  if (status != GIF_OK) throw GifFailure(failureText(lib_, error));
  // Bytes may still sit in the stdio buffer, so a full disk can show up only at the flush; ferror
  // also catches a write that failed earlier.
  if (std::fflush(file_) != 0 || std::ferror(file_))
    throw GifFailure("the animation could not be written");
}

}  // namespace meriskad
