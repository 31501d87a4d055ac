#pragma once
// A photograph of an X window, as 8-bit RGB pixels: xwd takes it, ImageMagick turns it
// into a PPM that is read here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/VgaPalette.hpp"

namespace meriskad::testing {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;  // r, g, b for each pixel, row by row
  Rgb at(int x, int y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x));
    return {bytes[i], bytes[i + 1], bytes[i + 2]};
  }
};

// A binary PPM (P6, maxval 255); nullopt for anything else.
std::optional<RgbPicture> readPpm(const std::string& bytes);

// The window `windowId` of `display` as it shows now; nullopt when it cannot be taken.
std::optional<RgbPicture> photographWindow(const std::string& display, const std::string& windowId);

// The same written as a PNG, for the eye (the README's screenshots). False when it failed.
bool saveWindowPng(const std::string& display, const std::string& windowId,
                   const std::string& path);

}  // namespace meriskad::testing
