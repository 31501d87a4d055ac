#pragma once
// What a person sees of a cell. A blank shows only its background, so the renderer need
// not send its foreground. A full block keeps both here: the renderer sends it on a
// background of its own colour, so that no font's gap between the rows shows another.

#include <cstdint>

#include "console/ScreenCells.hpp"

namespace meriskad {

constexpr bool showsBackgroundOnly(const Cell& cell) {
  return cell.glyph == 0x00 || cell.glyph == 0x20 || cell.glyph == 0xFF;
}

// A full block covers its cell: the renderer sends it on a background of its own colour,
// so its background is never seen. A blinking one shows it while the glyph is off.
constexpr bool showsForegroundOnly(const Cell& cell) {
  return cell.glyph == 0xDB && !cell.blink;
}

// NUL is drawn as a space; every other byte is a glyph of its own (a no-break space
// looks like a space but is another character, to a terminal's copy and paste too).
constexpr bool sameGlyphOnScreen(const Cell& a, const Cell& b) {
  const auto space = [](std::uint8_t g) { return g == 0x00 || g == 0x20; };
  return a.glyph == b.glyph || (space(a.glyph) && space(b.glyph));
}

constexpr bool looksTheSame(const Cell& a, const Cell& b) {
  if (a == b) return true;
  if (!sameGlyphOnScreen(a, b)) return false;
  if (showsBackgroundOnly(a)) return a.background == b.background;
  if (showsForegroundOnly(a)) return showsForegroundOnly(b) && a.foreground == b.foreground;
  return false;
}

}  // namespace meriskad
