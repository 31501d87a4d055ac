#pragma once
// Turns the 80x25 cell model, or a frame of another size, into terminal bytes: from what
// the terminal shows now to what it should show, sending only what changed. No I/O of its
// own.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/ColourTable.hpp"
#include "console/ScreenCells.hpp"
#include "console/TerminalAbilities.hpp"
#include "console/TerminalSize.hpp"
#include "console/WireColours.hpp"

namespace meriskad {

// Every kind of byte sequence the renderer ever sends, and nothing else: CSI is
// ESC "[", numbers are decimal, and a bracketed part may be left out. ECH goes only to a
// terminal that erases in the current background, and scrolling regions only to one that
// has them: without, the renderer writes blanks and redraws the rows.
struct RendererSequence {
  std::string_view form;
  std::string_view meaning;
};
inline constexpr std::array<RendererSequence, 22> kRendererVocabulary = {{
    {"CSI [row [; column]] H", "cursor position"},
    {"CSI [n] A", "cursor up"},
    {"CSI [n] B", "cursor down"},
    {"CSI [n] C", "cursor forward"},
    {"CSI [n] D", "cursor back"},
    {"CSI [p [; p]...] m",
     "graphic rendition: 0 5 7 22 25 27 30-37 40-47 90-97 100-107 38;2;r;g;b 48;2;r;g;b"},
    {"CSI 2 J", "erase display"},
    {"CSI [n] X", "erase n cells in the current background, the cursor unmoved"},
    {"CSI [top ; bottom] r",
     "scrolling region (rows of the picture only), then back to the whole screen"},
    {"CSI ? 25 h | CSI ? 25 l", "cursor shown / hidden"},
    {"CSI ? 7 h | CSI ? 7 l", "auto-wrap on / off"},
    {"CSI ? 1000 h CSI ? 1006 h | CSI ? 1006 l CSI ? 1000 l",
     "mouse reports in SGR form on / off (the wheel, while the end menu waits)"},
    {"CR", "column 1"},
    {"LF", "next row; at the bottom of the picture's scrolling region, scrolls that region"},
    {"ESC M",
     "reverse index: at the top of the picture's scrolling region, scrolls that region down"},
    {"BS", "one column left"},
    {"BEL", "the bell"},
    {"UTF-8", "a code page 437 glyph"},
    {"OSC 4 ; n ; rgb:rr/gg/bb ST | OSC 104 ; n ST (one entry each)",
     "the 16 palette entries set, then put back (--colors=palette)"},
    {"ESC ] P nrrggbb | ESC ] R", "the same on the Linux console"},
    {"CSI ? 2026 h | CSI ? 2026 l",
     "a frame begun and ended, where the terminal answered DECRQM for mode 2026"},
    {"CSI ? 2026 $ p CSI c", "once at the start, in raw mode: DECRQM, then the device attributes"},
}};

// What the renderer knows of the terminal's graphic rendition: the colours set for the
// glyph and for the background, which reverse video swaps on the screen. Unknown after
// a reset too, since the terminal's default colours are nobody's PC colour.
struct TerminalPen {
  static constexpr int kUnknown = -1;
  int foreground = kUnknown;
  int background = kUnknown;
  int blink = kUnknown;
  int reverse = kUnknown;
};

class Renderer {
 public:
  explicit Renderer(ColourMode mode, TerminalSize size = {}, TerminalAbilities abilities = {},
                    PaletteSetting palette = PaletteSetting::left);

  // The next render repaints everything (clear + full draw).
  void resize(TerminalSize size);
  // What the terminal shows is unknown: the next render clears it and repaints.
  void invalidate();
  // What the cells' colour numbers stand for from the next render on: as 24-bit colour
  // exactly, on a terminal of 16 as the nearest of them. A new table repaints everything.
  void setColours(const ColourTable& colours);
  const ColourTable& colours() const { return colours_; }

  // Appends to `out` the bytes that make the terminal show `next`, with the terminal cursor at
  // `cursor` when `cursorVisible` (hidden otherwise), and remembers `next` as shown.
  void render(const ScreenCells& next, Position cursor, bool cursorVisible, std::string& out);

  // Cells written at the terminal's own cursor as plain coloured text, no positioning, ending
  // with an SGR reset: the program's messages before it takes over the screen.
  void appendPlainText(std::span<const Cell> cells, std::string& out) const;

  // Taking over / resuming: cursor hidden, auto-wrap off, SGR reset, the palette set.
  std::string enterSequence() const;
  // SGR reset, auto-wrap on, cursor visible, cursor at `cursor` (clipped to the terminal),
  // and last the palette put back.
  std::string leaveSequence(Position cursor) const;
  // The same with the cursor at column 1 of the row below row `lastRow` of the picture
  // (row 1 for 0), the terminal scrolled a row when there is none below.
  std::string leaveBelowSequence(int lastRow) const;
  // What puts the terminal's palette back; empty when it is left alone. For the signal
  // handlers, which give the terminal back without the renderer.
  std::string paletteResetSequence() const;

  static constexpr std::string_view bell = "\a";
  // xterm's mouse reports of presses and releases (the wheel's notches among them), in the
  // SGR form, which has no limit on the column and no raw bytes; and off again.
  static constexpr std::string_view mouseWheelOn = "\x1b[?1000h\x1b[?1006h";
  static constexpr std::string_view mouseWheelOff = "\x1b[?1006l\x1b[?1000l";
  // Synchronized output (mode 2026): the terminal shows what comes between at once.
  static constexpr std::string_view frameStart = "\x1b[?2026h";
  static constexpr std::string_view frameEnd = "\x1b[?2026l";

 private:
  static constexpr Position kUnknownPosition{0, 0};

  const ScreenCells& nearestVga(const ScreenCells& cells);
  void fitFrame(const ScreenCells& next);
  void repaint(const ScreenCells& next, std::string& out);
  void drawChangedRows(const ScreenCells& next, std::string& out);
  bool eraseIfBlankRow(int row, const ScreenCells& next, std::string& out);
  void scrollIfShifted(const ScreenCells& next, std::string& out);
  void scrollRegion(int bottom, int count, std::string& out);
  void drawCell(Position at, const Cell& cell, const ScreenCells& next, std::string& out);
  void moveCursor(Position target, const ScreenCells& next, std::string& out);
  void showCursorAt(Position cursor, const ScreenCells& next, std::string& out);
  int visibleRows() const;
  int visibleColumns() const;

  ColourMode mode_;
  PaletteSetting palette_;
  ColourTable colours_;
  // The table is not the VGA's and the terminal has 16 colours: each frame's numbers are
  // turned into the nearest of those first. Off, the plain path pays nothing for tables.
  bool toNearestVga_ = false;
  ScreenCells nearest_;
  // The frame nearest_ was made from; stale after a new table.
  ScreenCells lastWanted_;
  bool nearestFresh_ = false;
  TerminalSize size_;
  TerminalAbilities abilities_;
  ScreenCells shown_;
  bool valid_ = false;
  // kUnknownPosition after a write in the terminal's last column: with auto-wrap
  // off terminals disagree on where the cursor is then, so the next move is absolute.
  Position cursor_ = kUnknownPosition;
  TerminalPen pen_;
  int cursorShown_ = TerminalPen::kUnknown;
};

}  // namespace meriskad
