#pragma once
// What the colour numbers of the cells stand for: the VGA's 16 colours, unless the art
// brings a palette of its own (XBin, ArtWorx, iCE Draw) or 24-bit colours (TundraDraw,
// numbered past the 16). Plain data, no I/O.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/VgaPalette.hpp"

namespace meriskad {

// The first of the VGA's first `candidates` colours nearest to `colour`.
constexpr std::uint8_t nearestVgaColour(Rgb colour, std::size_t candidates = kVgaPalette.size()) {
  const auto distance = [&](const Rgb& c) {
    const int dr = c.r - colour.r, dg = c.g - colour.g, db = c.b - colour.b;
    return dr * dr + dg * dg + db * db;
  };
  std::size_t best = 0;
  for (std::size_t i = 1; i < candidates; ++i)
    if (distance(kVgaPalette[i]) < distance(kVgaPalette[best])) best = i;
  return static_cast<std::uint8_t>(best);
}

class ColourTable {
 public:
  // 255 at most: the renderer keeps colour 255 to mark a cell it must draw afresh.
  static constexpr std::size_t kMaxColours = 255;

  // The VGA's 16 (a copy of kVgaColourTable, below: worked out when the program is built,
  // not at each start).
  constexpr ColourTable();
  // `colours` numbered from 0; past kMaxColours they are left out, and numbers below 16
  // that it does not reach keep their VGA colour.
  constexpr explicit ColourTable(std::span<const Rgb> colours) {
    std::copy(kVgaPalette.begin(), kVgaPalette.end(), rgb_.begin());
    std::copy_n(colours.begin(), std::min(colours.size(), kMaxColours), rgb_.begin());
    for (std::size_t i = 0; i < rgb_.size(); ++i)
      nearest_[i] = nearestVgaColour(rgb_[i]);
    vga_ = std::equal(kVgaPalette.begin(), kVgaPalette.end(), rgb_.begin()) &&
           colours.size() <= kVgaPalette.size();
    size_ = static_cast<int>(std::clamp(colours.size(), kVgaPalette.size(), kMaxColours));
  }

  constexpr Rgb rgb(int number) const { return rgb_[static_cast<std::uint8_t>(number)]; }
  // The nearest of the VGA's 16, for a terminal that shows no others.
  constexpr std::uint8_t nearestVga(int number) const {
    return nearest_[static_cast<std::uint8_t>(number)];
  }
  // Every number stands for its VGA colour: nothing to look up.
  constexpr bool isVga() const { return vga_; }
  // How many numbers stand for a colour: 16 at least.
  constexpr int size() const { return size_; }

  friend constexpr bool operator==(const ColourTable&, const ColourTable&) = default;

 private:
  std::array<Rgb, 256> rgb_{};
  std::array<std::uint8_t, 256> nearest_{};
  bool vga_ = true;
  int size_ = static_cast<int>(kVgaPalette.size());
};

inline constexpr ColourTable kVgaColourTable{std::span<const Rgb>(kVgaPalette)};

constexpr ColourTable::ColourTable() : ColourTable(kVgaColourTable) {}

}  // namespace meriskad
