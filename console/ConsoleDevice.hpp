#pragma once
// The console device behind CON: a DOS ANSI.SYS-like interpreter that draws
// the bytes it is given into the screen cells at a cursor and in colours of
// its own. Nothing it is given is ever answered or passed on.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "console/AnsiParser.hpp"
#include "console/Canvas.hpp"
#include "console/ColourTable.hpp"
#include "console/DeviceSurface.hpp"
#include "console/ExtendedColours.hpp"
#include "console/IceColours.hpp"
#include "console/ScreenCells.hpp"

namespace meriskad {

// The colours the next glyph is drawn in, as SGR leaves them.
struct Pen {
  std::uint8_t foreground = 7;  // 0-7; bright adds 8
  std::uint8_t background = 0;  // 0-7
  bool bright = false;
  bool blink = false;  // the attribute's bit 7: blink, or a bright background with iCE colours
  bool reverse = false;
  bool hidden = false;
  // A colour of the device's table past the 16 that a 256-colour or 24-bit SGR chose, in
  // place of the one above; 0 for none.
  std::uint8_t foregroundNumber = 0;
  std::uint8_t backgroundNumber = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// How the device reads what the art asks for, set per replay from what the art says of itself.
struct DeviceModes {
  // iCE colours: the attribute's blink bit selects the bright half of the background
  // (8-15), as a VGA card shows it with blinking turned off; SGR 5 and 6 set it, 25 ends it.
  // On or off: the device has no record of its own, so as recorded is off here.
  IceColours ice = IceColours::off;
  // A lone LF also returns to column 1: for art whose CRs were lost.
  bool lineFeedIsNewLine = false;
  // The art's width, 80 to 255 columns: wider art wraps further right, and the screen shows
  // the first 80 columns of what the canvas holds whole.
  int columns = kScreenColumns;
  constexpr bool iceColours() const { return ice == IceColours::on; }
  friend bool operator==(const DeviceModes&, const DeviceModes&) = default;
};

class ConsoleDevice final : private AnsiHandler {
 public:
  // Draws into `cells`, and into `canvas` too when one is given: the picture as a whole.
  explicit ConsoleDevice(ScreenCells& cells, Canvas* canvas = nullptr);
  // Draws into the cells it was given: a copy would draw into the same ones.
  ConsoleDevice(const ConsoleDevice&) = delete;
  ConsoleDevice& operator=(const ConsoleDevice&) = delete;

  // BEL: the caller sounds the bell; it is not drawn.
  void setBellHandler(std::function<void()> onBell);
  // Interprets the bytes; a sequence split over several calls acts as if sent in one.
  // Inline, with the parser's one-byte step and the drawing of a glyph: the replay writes a
  // byte a call, and a call of its own for each would cost about as much as the byte.
  [[gnu::always_inline]] void write(std::string_view bytes);
  // One cell of a picture, in its own glyph and colours, at the cursor; the cursor then
  // moves right, and stays in the art's last column rather than wrapping. The pen is unchanged.
  void drawCell(Cell cell);
  // Always inside rows 1-25 and columns 1 to columns() (80 unless the art is wider).
  Position cursor() const { return cursor_; }
  // Clamped to the screen; the line editor's echo moves the cursor this way.
  void setCursor(Position p);

  // Takes effect from the next byte; the pen keeps its SGR state.
  void setModes(DeviceModes modes);
  // What the cells' colour numbers stand for: an RGB colour that 256-colour and 24-bit SGRs
  // name is drawn as its number past the 16 here, or else as the nearest of the 16.
  void setColours(const ColourTable& colours);
  const DeviceModes& modes() const { return modes_; }
  int columns() const { return modes_.columns; }

  const Pen& pen() const { return pen_; }
  bool wrapEnabled() const { return wrap_; }

 private:
  // The parser's one-byte step calls the overrides below directly.
  friend class AnsiParser;

  void print(std::string_view run) override;
  // One glyph at the cursor, as printRun draws a run of one.
  void printGlyph(std::uint8_t glyph);
  // Kept out of printGlyph, which then needs no guard on its stack.
  [[gnu::noinline]] void printAtLastColumn(std::uint8_t glyph);
  void printRun(std::string_view run);
  void execute(std::uint8_t control) override;
  void csiDispatch(const CsiSequence& sequence) override;

  // Screen operations, one per sequence or control.
  void carriageReturn();
  void lineFeed();
  void backspace();
  void tab();
  void cursorUp(int n);
  void cursorDown(int n);
  void cursorForward(int n);
  void cursorBack(int n);
  void cursorPosition(int row, int column);
  int clampColumn(int column) const { return std::clamp(column, 1, columns()); }
  // Erases on the screen and on the canvas alike, as everything the device draws.
  void erase(Position from, Position to);
  void eraseInDisplay(int mode);
  void eraseInLine(int mode);
  void saveCursor();
  void restoreCursor();
  void setWrapMode(const CsiSequence& sequence, bool on);
  void selectGraphicRendition(const CsiSequence& sequence);
  void applyGraphicRendition(int parameter);
  void applyExtendedColour(const ExtendedColour& colour);
  void setNearestForeground(Rgb colour);
  void setNearestBackground(Rgb colour);
  void setTrueColour(const CsiSequence& sequence);

  // The cell a glyph is drawn into, and the blank that erasing and scrolling leave;
  // kept up to date on every change of the pen, as glyphs far outnumber changes.
  void penChanged();
  Cell drawnCell() const { return drawn_; }
  Cell blankCell() const { return Cell{' ', 7, drawn_.background, false}; }

  DeviceSurface surface_;
  AnsiParser parser_;
  std::function<void()> onBell_;
  Position cursor_{1, 1};
  Position saved_{1, 1};
  Pen pen_;
  Cell drawn_{};
  bool wrap_ = true;
  DeviceModes modes_;
  std::vector<Rgb> extendedColours_;  // the table's colours from number 16 on
};

inline void ConsoleDevice::write(std::string_view bytes) {
  // The step knows this device's type, so its glyphs and sequences come here without a
  // virtual call.
  if (bytes.size() == 1) {
    parser_.step(*this, bytes.data());
    return;
  }
  parser_.advance(*this, bytes);
}

inline void ConsoleDevice::print(std::string_view run) {
  if (run.size() == 1) {
    printGlyph(static_cast<std::uint8_t>(run[0]));
    return;
  }
  printRun(run);
}

inline void ConsoleDevice::printGlyph(std::uint8_t glyph) {
  // Short of the last column: the replay's every glyph, and most runs in art that is
  // mostly escape sequences. The cursor is read once, before the cells are stored, since a
  // cell's bytes may alias anything and would make it be read again; it is moved after
  // them, the last store of the glyph, which measured a tenth faster a byte a write on
  // rows of glyphs than moving it first, for the same instructions.
  const Position at = cursor_;
  if (at.column >= columns()) [[unlikely]] {
    printAtLastColumn(glyph);
    return;
  }
  surface_.putGlyph(at, drawn_, glyph);
  cursor_.column = at.column + 1;
}

}  // namespace meriskad
