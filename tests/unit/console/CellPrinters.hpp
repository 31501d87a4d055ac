#pragma once
// Readable gtest messages for the screen's plain types.

#include <ostream>

#include "console/ScreenCells.hpp"

namespace meriskad {

inline void PrintTo(const Position& p, std::ostream* os) {
  *os << "(" << p.row << "," << p.column << ")";
}

inline void PrintTo(const Cell& c, std::ostream* os) {
  *os << "{glyph " << int{c.glyph} << ", " << int{c.foreground} << " on " << int{c.background}
      << (c.blink ? ", blink}" : "}");
}

}  // namespace meriskad
