#include "graphics/Sixel.hpp"

#include <array>
#include <vector>

namespace meriskad {
namespace {

// Sixel's colours are in percent.
int percent(std::uint8_t channel) {
  return (channel * 100 + 127) / 255;
}

void appendRun(std::string& out, char sixel, int count) {
  // A repeat introducer costs two bytes and the count: worth it from four on.
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// One colour's sixels across a band: bit r set where row r of the band has that colour.
void appendColourRow(std::string& out, const std::vector<std::uint8_t>& bits) {
  // Trailing empty sixels leave the rest of the row as it is, which costs nothing to say.
  std::size_t end = bits.size();
  while (end > 0 && bits[end - 1] == 0)
    --end;
  for (std::size_t x = 0; x < end;) {
    std::size_t run = x + 1;
    while (run < end && bits[run] == bits[x])
      ++run;
    appendRun(out, static_cast<char>(63 + bits[x]), static_cast<int>(run - x));
    x = run;
  }
}

}  // namespace

std::string sixelImage(const IndexedImage& image, const ColourTable& colours) {
  // P2 = 1: pixels no sixel sets keep what the screen showed, so the band below the last
  // row draws nothing past it.
  std::string out =
      "\x1bP0;1;0q\"1;1;" + std::to_string(image.width) + ";" + std::to_string(image.height);
  std::array<bool, 256> used{};
  for (const std::uint8_t pixel : image.pixels)
    used[pixel] = true;
  for (int colour = 0; colour < 256; ++colour) {
    if (!used[static_cast<std::size_t>(colour)]) continue;
    const Rgb rgb = colours.rgb(colour);
    // Appended piece by piece, which GCC 12 does not take for an overrun at -O3.
    out += '#';
    out += std::to_string(colour);
    out += ";2";
    for (const std::uint8_t channel : {rgb.r, rgb.g, rgb.b}) {
      out += ';';
      out += std::to_string(percent(channel));
    }
  }
  const auto width = static_cast<std::size_t>(image.width);
  std::vector<std::uint8_t> bits(width);
  for (int top = 0; top < image.height; top += 6) {
    std::array<bool, 256> inBand{};
    const int rows = std::min(6, image.height - top);
    for (int r = 0; r < rows; ++r)
      for (std::size_t x = 0; x < width; ++x)
        inBand[image.at(static_cast<int>(x), top + r)] = true;
    bool first = true;
    for (int colour = 0; colour < 256; ++colour) {
      if (!inBand[static_cast<std::size_t>(colour)]) continue;
      std::fill(bits.begin(), bits.end(), 0);
      for (int r = 0; r < rows; ++r)
        for (std::size_t x = 0; x < width; ++x)
          if (image.at(static_cast<int>(x), top + r) == colour)
            bits[x] = static_cast<std::uint8_t>(bits[x] | 1 << r);
      // '$' goes back to the band's start for the next colour.
      if (!first) out += '$';
      first = false;
      out += '#';
      out += std::to_string(colour);
      appendColourRow(out, bits);
    }
    if (top + 6 < image.height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace meriskad
