#pragma once
// A screen as text, for golden files a person can read: the 25 rows as UTF-8
// glyphs (NUL as U+2400, so it stays apart from a space), each closed by '|',
// then each row's colours as runs "length:foreground/background", '*' for blink,
// then the cursor.

#include <string>

#include "console/Cp437.hpp"
#include "console/ScreenCells.hpp"

namespace meriskad {

inline std::string glyphRowText(const ScreenCells& cells, int row) {
  std::string text;
  for (const Cell& cell : cells.row(row)) {
    text += cell.glyph == 0 ? std::string_view("\u2400") : cp437ToUtf8(cell.glyph);
  }
  return text + "|\n";
}

inline std::string colourRunText(const ScreenCells& cells, int row) {
  std::string text = "r" + std::to_string(row);
  const auto& cellsOfRow = cells.row(row);
  for (std::size_t start = 0; start < cellsOfRow.size();) {
    std::size_t end = start + 1;
    const Cell& first = cellsOfRow[start];
    const auto sameColours = [&](const Cell& c) {
      return c.foreground == first.foreground && c.background == first.background &&
             c.blink == first.blink;
    };
    while (end < cellsOfRow.size() && sameColours(cellsOfRow[end]))
      ++end;
    text += " " + std::to_string(end - start) + ":" + std::to_string(first.foreground) + "/" +
            std::to_string(first.background) + (first.blink ? "*" : "");
    start = end;
  }
  return text + "\n";
}

inline std::string screenSnapshot(const ScreenCells& cells, Position cursor) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row)
    text += glyphRowText(cells, row);
  for (int row = 1; row <= kScreenRows; ++row)
    text += colourRunText(cells, row);
  text += "cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.column) + "\n";
  return text;
}

}  // namespace meriskad
