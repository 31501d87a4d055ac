#pragma once
// Where the console's pixels land on a terminal that shows pictures: the largest size that
// fits its window (whole multiples where they fit, so every VGA pixel stays a sharp block),
// centred, and which of the console's pixels each of the terminal's shows.

namespace meriskad {

// The terminal as it answered: its cells, and the pixels of one.
struct TerminalPixels {
  int columns = 80;
  int rows = 25;
  int cellWidth = 0;
  int cellHeight = 0;
  // The largest picture the terminal shows whole (xterm cuts a VT340's at 800x480); 0: any.
  int largestWidth = 0;
  int largestHeight = 0;
  friend bool operator==(const TerminalPixels&, const TerminalPixels&) = default;
};

struct PixelLayout {
  int consoleWidth = 0, consoleHeight = 0;  // the console's own pixels
  int width = 0, height = 0;                // its picture on the terminal
  int left = 0, top = 0;                    // the picture's corner, in the window's pixels

  // The console pixel that picture pixel x (or row y) shows.
  [[nodiscard]] int sourceColumn(int x) const { return x * consoleWidth / width; }
  [[nodiscard]] int sourceRow(int y) const { return y * consoleHeight / height; }
  // The first picture pixel that shows console pixel column x (or row y), or beyond it.
  [[nodiscard]] int firstColumnShowing(int x) const {
    return (x * width + consoleWidth - 1) / consoleWidth;
  }
  [[nodiscard]] int firstRowShowing(int y) const {
    return (y * height + consoleHeight - 1) / consoleHeight;
  }
  friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// The console of `width` by `height` pixels on `terminal`, stretched to the DOS screen's 4:3
// when `aspect` (400 rows shown as 480), leaving the terminal's last `reservedRows` rows
// free. Nothing fits (a zero-sized picture) when the terminal gives no pixel sizes.
[[nodiscard]] PixelLayout layoutFor(int width, int height, bool aspect, TerminalPixels terminal,
                                    int reservedRows = 0);

}  // namespace meriskad
