#pragma once
// What the colours of a true-colour transcript cost, against the least they could: every
// SGR byte sent, and the bytes of each change of a colour that a drawn cell shows (its
// glyph's colour unless it is a blank, its background always) sent once as its 24-bit
// SGR, in the order the cells were drawn.

#include <cstddef>
#include <string_view>

namespace meriskad::bench {

struct ColourCost {
  std::size_t sgrBytes = 0;    // every byte of every SGR in the transcript
  std::size_t floorBytes = 0;  // each shown colour change once, as CSI 38/48;2;r;g;b m
  // Colours set and set again (or reset) before any drawn cell showed them.
  std::size_t unseenBytes = 0;
};

ColourCost colourCost(std::string_view transcript);

}  // namespace meriskad::bench
