#pragma once
// Writes an animated GIF through giflib, one frame at a time: each frame a rectangle of
// colour numbers drawn over what the frames before it left, its transparent pixels
// keeping what was there. The animation plays over and over.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>

#include "console/VgaPalette.hpp"

struct GifFileType;

namespace meriskad {

struct GifLibrary;

// giflib refused the picture or the file could not be written; what() says why.
class GifFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// GIF counts its delays in hundredths of a second.
using Centiseconds = int;

struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // `width` times `height` colour numbers, row after row.
  std::span<const std::uint8_t> pixels;
  Centiseconds delay = 0;
  // The colour number that leaves the pixel under it as it was.
  std::optional<std::uint8_t> transparent;
};

class GifEncoder {
 public:
  // The largest side a GIF can have.
  static constexpr int kLargestSide = 65535;

  // A `width` by `height` animation in `palette`'s colours (256 at most), numbered from 0.
  // Throws GifFailure, giflib's absence included.
  GifEncoder(std::FILE* file, int width, int height, std::span<const Rgb> palette);
  // Without finish() the file is left cut short.
  ~GifEncoder();
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // Throws GifFailure.
  void addFrame(const GifFrame& frame);
  // The end of the animation. Throws GifFailure when the file could not be written.
  void finish();

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  [[noreturn]] void fail(int error);

  const GifLibrary& lib_;
  std::FILE* file_;
  GifFileType* gif_ = nullptr;
  int width_;
  int height_;
};

}  // namespace meriskad
