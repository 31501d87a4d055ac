/*
 * Decodes a GIF through giflib into plain vectors, so nothing of the library's outlives the call.
 * GifImage::read loads the file and passes its bytes to decode, where giflib pulls them through
 * readFromMemory. decode fills frames_ and pixels_ in step, so one index names a frame's rectangle
 * and its colour numbers. shownAfter relies on that pairing when it paints frames in order over a
 * black canvas.
 */
#include "tests/support/GifImage.hpp"

#include <gif_lib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace meriskad::testing {
namespace {

struct Reading {
  std::string_view bytes;
  std::size_t at = 0;
};

// Copies no more than is left: with 10 bytes remaining and 16 asked for, it returns 10, then 0,
// which giflib takes as a failed read.
int readFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto& reading = *static_cast<Reading*>(gif->UserData);
  const std::size_t n =
      std::min(static_cast<std::size_t>(length), reading.bytes.size() - reading.at);
  std::memcpy(buffer, reading.bytes.data() + reading.at, n);
  reading.at += n;
  return static_cast<int>(n);
}

// giflib keeps the extension's name and its data as two neighbouring blocks, hence the look at i +
// 1 and the loop bound. The data is the number 1 and a 16-bit count, where 0 means without end.
bool isLoopForever(const ExtensionBlock* blocks, int count) {
  for (int i = 0; i + 1 < count; ++i) {
    if (blocks[i].Function != APPLICATION_EXT_FUNC_CODE || blocks[i].ByteCount != 11 ||
        std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) != 0)
      continue;
    const ExtensionBlock& loop = blocks[i + 1];
    return loop.ByteCount == 3 && loop.Bytes[0] == 1 && loop.Bytes[1] == 0 && loop.Bytes[2] == 0;
  }
  return false;
}

}  // namespace

std::optional<GifImage> GifImage::read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(bytes);
}

std::optional<GifImage> GifImage::decode(std::string_view bytes) {
  Reading reading{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reading, readFromMemory, &error);
  if (gif == nullptr) return std::nullopt;
  if (DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  GifImage image;
  image.width_ = gif->SWidth;
  image.height_ = gif->SHeight;
  for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType& c = gif->SColorMap->Colors[i];
    image.palette_.push_back({c.Red, c.Green, c.Blue});
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& saved = gif->SavedImages[i];
    if (i == 0)
      image.loopsForever_ = isLoopForever(saved.ExtensionBlocks, saved.ExtensionBlockCount);
    Frame frame{saved.ImageDesc.Left, saved.ImageDesc.Top, saved.ImageDesc.Width,
                saved.ImageDesc.Height};
    GraphicsControlBlock control{};
    // A frame without a graphics control block keeps the defaults: no delay and no transparent
    // number.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      frame.delay = control.DelayTime;
      frame.transparent = control.TransparentColor;
      frame.disposal = control.DisposalMode;
    }
    image.frames_.push_back(frame);
    // The pixels are copied, one byte each, because DGifCloseFile frees RasterBits.
    image.pixels_.emplace_back(saved.RasterBits,
                               saved.RasterBits + static_cast<std::size_t>(frame.width) *
                                                      static_cast<std::size_t>(frame.height));
  }
  DGifCloseFile(gif, &error);
  return image;
}

int GifImage::totalDelay() const {
  int total = 0;
  for (const Frame& frame : frames_)
    total += frame.delay;
  return total;
}

std::vector<Rgb> GifImage::shownAfter(int last) const {
  std::vector<Rgb> shown(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                         Rgb{0, 0, 0});
  // A `last` past the end gives the final picture, and a negative one the black canvas.
  for (int i = 0; i <= last && i < static_cast<int>(frames_.size()); ++i) {
    const Frame& frame = frames_[static_cast<std::size_t>(i)];
    const auto& pixels = pixels_[static_cast<std::size_t>(i)];
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const int number = pixels[static_cast<std::size_t>(y * frame.width + x)];
        if (number == frame.transparent) continue;
        // On a canvas 10 wide, a frame at left 2, top 1 puts its pixel (3, 0) at 1 * 10 + 2 + 3 =
        // 15.
        const int at = (frame.top + y) * width_ + frame.left + x;
        shown[static_cast<std::size_t>(at)] = palette_.at(static_cast<std::size_t>(number));
      }
  }
  return shown;
}

}  // namespace meriskad::testing
