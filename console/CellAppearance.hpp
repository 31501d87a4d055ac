#pragma once
// What a person sees of a cell. A blank shows only its background and a steady full
// block only its foreground, so the renderer need not send the colour nobody can see.

#include <cstdint>

#include "console/ScreenCells.hpp"

namespace meriskad {

constexpr bool showsBackgroundOnly(const Cell& cell) {
  return cell.glyph == 0x00 || cell.glyph == 0x20 || cell.glyph == 0xFF;
}

constexpr bool showsForegroundOnly(const Cell& cell) {
  return cell.glyph == 0xDB && !cell.blink;
}

constexpr bool looksTheSame(const Cell& a, const Cell& b) {
  if (a == b) return true;
  if (showsBackgroundOnly(a) && showsBackgroundOnly(b)) return a.background == b.background;
  if (showsForegroundOnly(a) && showsForegroundOnly(b)) return a.foreground == b.foreground;
  return false;
}

}  // namespace meriskad
