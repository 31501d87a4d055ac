#pragma once
// A terminal that shows pictures, modelled far enough to check what the program sends one:
// cursor positions, kitty graphics images shown at the cursor, their frames edited, added
// and copied between as kitty 0.26 does it, images deleted, sixel images drawn at the
// cursor, and the screen cleared. Its window is a grid of RGB pixels, the kitty images
// (each its first frame) over the sixel layer by their z-index. Strict: a key it does not
// know for the command, a missing one it needs, a rectangle out of bounds or a copy kitty
// would refuse is a fault.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/VgaPalette.hpp"
#include "graphics/PixelLayout.hpp"

namespace meriskad::testing {

class PixelTerminal {
 public:
  explicit PixelTerminal(TerminalPixels size);

  // Whole sequences: a test hands over whole writes.
  void feed(std::string_view bytes);

  [[nodiscard]] Rgb pixel(int x, int y) const;
  [[nodiscard]] int width() const { return size_.columns * size_.cellWidth; }
  [[nodiscard]] int height() const { return size_.rows * size_.cellHeight; }
  [[nodiscard]] std::size_t kittyImages() const { return images_.size(); }
  // Frames of every kitty image, counted together.
  [[nodiscard]] std::size_t kittyFrames() const;
  // Sequences it could not make sense of, and sixel pixels drawn past the window.
  [[nodiscard]] const std::vector<std::string>& faults() const { return faults_; }

 private:
  using Keys = std::map<std::string, std::string>;
  struct Image {
    int x = 0, y = 0, width = 0, height = 0, z = 0;
    long order = 0;
    std::vector<std::vector<Rgb>> frames;  // the first is the one shown
  };
  void csi(std::string_view body, char final);
  void kitty(std::string_view body);
  void kittyCommand(const Keys& keys, const std::string& data);
  void showImage(const Keys& keys, const std::string& data);
  void loadFrame(const Keys& keys, const std::string& data);
  void copyPixels(const Keys& keys);
  bool decodePixels(const Keys& keys, const std::string& data, std::vector<Rgb>& pixels);
  void fault(std::string what) { faults_.push_back(std::move(what)); }
  void sixel(std::string_view body);

  TerminalPixels size_;
  int row_ = 1, column_ = 1;
  std::vector<Rgb> layer_;
  std::map<unsigned, Image> images_;
  long shown_ = 0;
  // A kitty image whose chunks are still coming.
  std::string pendingKeys_, pendingData_;
  std::vector<std::string> faults_;
};

}  // namespace meriskad::testing
