#pragma once
// A terminal that shows pictures, modelled far enough to check what the program sends one:
// cursor positions, kitty graphics images shown at the cursor and deleted, sixel images
// drawn at the cursor, and the screen cleared. Its window is a grid of RGB pixels, the
// kitty images over the sixel layer by their z-index.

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
  // Sequences it could not make sense of, and sixel pixels drawn past the window.
  [[nodiscard]] const std::vector<std::string>& faults() const { return faults_; }

 private:
  struct Image {
    int x = 0, y = 0, width = 0, height = 0, z = 0;
    long order = 0;
    std::vector<Rgb> pixels;
  };
  void csi(std::string_view body, char final);
  void kitty(std::string_view body);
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
