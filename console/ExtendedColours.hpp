#pragma once
// xterm's 256-colour and 24-bit colour SGRs (38 and 48, in their semicolon and colon
// forms), which art drawn for today's terminals carries, read the one way both the
// console device and the load that numbers the art's colours read them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/AnsiParser.hpp"
#include "console/ColourTable.hpp"

namespace meriskad {

// The colour one 38 or 48 sets: one of the 16 ANSI colours (0-7, 8-15 their bright
// halves, red-first as SGR numbers them), or an RGB colour.
struct ExtendedColour {
  bool background = false;
  std::optional<int> ansi;
  Rgb rgb{};
};

// The SGR parameter at `index` with what belongs to it, when it is a 38 or a 48; `index`
// is moved to the last parameter it took. nullopt for any other parameter (`index` left
// alone), or for a 38 or 48 that names no colour (`index` moved past what it took).
// "38;5;N", "38;2;R;G;B", "38:5:N", "38:2::R:G:B" and "38:2:R:G:B" are read.
std::optional<ExtendedColour> extendedColourAt(const CsiSequence& sequence, std::size_t& index);

// The colours of xterm's 256 past the 16: a 6x6x6 cube, then 24 greys.
Rgb xtermColour(int number);

// The RGB colours the art's 38 and 48 SGRs name, past the 16 ANSI ones, each once in the
// order they first come, as many as a ColourTable holds past the 16; and whether the art
// has any such SGR at all.
struct ArtColours {
  std::vector<Rgb> colours;
  bool extendedSgrs = false;
};
ArtColours extendedColoursIn(std::string_view art);

// The VGA's 16 numbered 0-15 and `colours` from 16 on: what the numbers of cells drawn by a
// device given this table stand for.
ColourTable withExtendedColours(const std::vector<Rgb>& colours);

}  // namespace meriskad
