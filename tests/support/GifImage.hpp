#pragma once
// An animated GIF read back with giflib's own reader: its frames as written, and the
// picture a player shows after each, each frame drawn over the ones before it.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "console/VgaPalette.hpp"

namespace meriskad::testing {

class GifImage {
 public:
  struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    int delay = 0;         // hundredths of a second
    int transparent = -1;  // the colour number left alone, or -1
    int disposal = 0;
  };

  // nullopt when giflib cannot read it.
  static std::optional<GifImage> read(const std::filesystem::path& path);
  static std::optional<GifImage> decode(std::string_view bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  int paletteEntries() const { return static_cast<int>(palette_.size()); }
  // Whether the NETSCAPE2.0 extension asks for the animation to play for ever.
  bool loopsForever() const { return loopsForever_; }
  const std::vector<Frame>& frames() const { return frames_; }
  int totalDelay() const;

  // What a player shows after frames 0 to `frame`, as width() * height() colours.
  std::vector<Rgb> shownAfter(int frame) const;

 private:
  int width_ = 0;
  int height_ = 0;
  bool loopsForever_ = false;
  std::vector<Rgb> palette_;
  std::vector<Frame> frames_;
  std::vector<std::vector<unsigned char>> pixels_;
};

}  // namespace meriskad::testing
