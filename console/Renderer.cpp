#include "console/Renderer.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "console/CellAppearance.hpp"
#include "console/Cp437.hpp"
#include "console/RowShift.hpp"
#include "console/VgaPalette.hpp"

namespace meriskad {
namespace {

// Rows are compared and copied as raw bytes, which is only sound while a Cell has no padding.
static_assert(std::has_unique_object_representations_v<Cell>);
std::size_t rowBytes(const ScreenCells& cells) {
  return sizeof(Cell) * static_cast<std::size_t>(cells.columns());
}

constexpr std::string_view kCsi = "\x1b[";

// Matches no cell of the model (colours stop at 15), so cells marked with it are redrawn.
constexpr Cell kUnknownCell{0, 0xFF, 0xFF, true};

// One 4-byte compare where operator== would compare field by field.
bool sameCell(const Cell& a, const Cell& b) {
  static_assert(sizeof(Cell) == sizeof(std::uint32_t));
  std::uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

// PC colour number (0-7) to ANSI colour number: the PC counts blue, green, red as
// bits 0, 1, 2; ANSI counts red, green, blue.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// A cursor move is built on the stack while we choose the cheapest one, so
// choosing costs no allocation. The longest candidate is about a dozen bytes.
class ShortBytes {
 public:
  ShortBytes() = default;
  explicit ShortBytes(std::string_view bytes) { append(bytes); }
  void append(std::string_view bytes) {
    assert(size_ + bytes.size() <= data_.size());
    std::memcpy(data_.data() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void append(char byte, int count) {
    for (int i = 0; i < count; ++i)
      append(std::string_view(&byte, 1));
  }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_.data(), size_}; }

 private:
  std::array<char, 32> data_{};
  std::size_t size_ = 0;
};

template <typename Sink>
void appendNumber(Sink& sink, int number) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  sink.append(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

// CSI n <final>, with the count left out when it is 1, its default.
ShortBytes csiCount(int count, char final) {
  ShortBytes bytes;
  bytes.append(kCsi);
  if (count != 1) appendNumber(bytes, count);
  bytes.append(final, 1);
  return bytes;
}

ShortBytes absoluteMove(Position target) {
  ShortBytes bytes;
  bytes.append(kCsi);
  if (target.row != 1 || target.column != 1) appendNumber(bytes, target.row);
  if (target.column != 1) {
    bytes.append(';', 1);
    appendNumber(bytes, target.column);
  }
  bytes.append('H', 1);
  return bytes;
}

const ShortBytes& shorter(const ShortBytes& a, const ShortBytes& b) {
  return b.size() < a.size() ? b : a;
}

// The colours the pen shows on the screen: reverse video swaps the two it has set.
int shownForeground(const TerminalPen& pen) {
  if (pen.reverse == TerminalPen::kUnknown) return TerminalPen::kUnknown;
  return pen.reverse != 0 ? pen.background : pen.foreground;
}
int shownBackground(const TerminalPen& pen) {
  if (pen.reverse == TerminalPen::kUnknown) return TerminalPen::kUnknown;
  return pen.reverse != 0 ? pen.foreground : pen.background;
}

// A full block hides its cell's background on a VGA screen, but a terminal whose font's
// block falls short of the cell (or that spaces its lines) shows a stripe of it: sent on a
// background of its own colour, it shows none.
Cell asDrawn(const Cell& cell) {
  if (!showsForegroundOnly(cell)) return cell;
  return {cell.glyph, cell.foreground, cell.foreground, false};
}

bool penDraws(const TerminalPen& pen, const Cell& cell) {
  return shownForeground(pen) == cell.foreground && shownBackground(pen) == cell.background &&
         pen.blink == (cell.blink ? 1 : 0);
}

// Moving right over cells that already show the current pen can cost less
// than CSI n C: write them again.
ShortBytes forwardMove(int row, int fromColumn, int toColumn, const TerminalPen& pen,
                       const ScreenCells& next) {
  const ShortBytes jump = csiCount(toColumn - fromColumn, 'C');
  std::size_t rewriteSize = 0;
  for (int column = fromColumn; column < toColumn; ++column) {
    const Cell cell = asDrawn(next.at(row, column));
    rewriteSize += cp437ToUtf8(cell.glyph).size();
    if (!penDraws(pen, cell) || rewriteSize >= jump.size()) return jump;
  }
  ShortBytes rewrite;
  for (int column = fromColumn; column < toColumn; ++column)
    rewrite.append(cp437ToUtf8(next.at(row, column).glyph));
  return rewrite;
}

ShortBytes verticalMove(int down) {
  ShortBytes bytes;
  if (down > 0 && down <= 3) {
    bytes.append('\n', down);
  } else if (down > 0) {
    bytes = csiCount(down, 'B');
  } else if (down < 0) {
    bytes = csiCount(-down, 'A');
  }
  return bytes;
}

ShortBytes horizontalMove(int row, int fromColumn, int toColumn, const TerminalPen& pen,
                          const ScreenCells& next) {
  const int left = fromColumn - toColumn;
  if (left > 0 && left <= 3)
    return ShortBytes{std::string_view("\b\b\b").substr(0, static_cast<std::size_t>(left))};
  if (left > 0) return csiCount(left, 'D');
  if (left < 0) return forwardMove(row, fromColumn, toColumn, pen, next);
  return {};
}

// Can we use CR, LF, BS or a short relative move? They're cheap, and we know exactly
// where the cursor is. Vertical steps keep the column and sideways steps the row, so
// the parts combine freely; LF is safe because the target row lies below us.
ShortBytes relativeMove(Position from, Position to, const TerminalPen& pen,
                        const ScreenCells& next) {
  const ShortBytes vertical = verticalMove(to.row - from.row);
  ShortBytes direct = vertical;
  direct.append(horizontalMove(to.row, from.column, to.column, pen, next).view());
  ShortBytes viaReturn{"\r"};
  viaReturn.append(vertical.view());
  viaReturn.append(horizontalMove(to.row, 1, to.column, pen, next).view());
  return shorter(direct, viaReturn);
}

// Counts what would be appended, so candidate pen changes are compared without building them.
struct CountingSink {
  std::size_t size = 0;
  void append(std::string_view bytes) { size += bytes.size(); }
  void push_back(char) { ++size; }
};

template <typename Sink>
void appendColour(Sink& out, int colour, bool background, ColourMode mode,
                  const ColourTable& colours) {
  if (mode == ColourMode::trueColour) {
    const Rgb rgb = colours.rgb(colour);
    out.append(background ? "48;2;" : "38;2;");
    appendNumber(out, rgb.r);
    out.push_back(';');
    appendNumber(out, rgb.g);
    out.push_back(';');
    appendNumber(out, rgb.b);
    return;
  }
  const int ansi = kAnsiColour[static_cast<std::size_t>(colour & 7)];
  // Bright colours as 90-97 and 100-107, never as bold or blink: bold changes the font on
  // many terminals, and blink is what iCE art's bright backgrounds must not do.
  const int base = background ? (colour >= 8 ? 100 : 40) : (colour >= 8 ? 90 : 30);
  appendNumber(out, base + ansi);
}

// After SGR 0: the terminal's default colours, which are nobody's colour of ours.
constexpr TerminalPen kResetPen{TerminalPen::kUnknown, TerminalPen::kUnknown, 0, 0};

// One SGR for every attribute that differs between the pens, and only those: a reset
// first would force both colours out again, since after it the pen is the terminal's
// default. Nothing when none differs. With `resetFirst` the SGR starts with 0 and
// `from` is taken to be the reset pen.
template <typename Sink>
void appendSgr(TerminalPen from, const TerminalPen& to, ColourMode mode, const ColourTable& colours,
               Sink& out, bool resetFirst = false) {
  bool first = true;
  const auto separate = [&] {
    out.append(first ? kCsi : ";");
    first = false;
  };
  if (resetFirst) {
    separate();
    out.append("0");
    from = kResetPen;
  }
  if (from.reverse != to.reverse) {
    separate();
    out.append(to.reverse != 0 ? "7" : "27");
  }
  if (from.blink != to.blink) {
    separate();
    out.append(to.blink != 0 ? "5" : "25");
  }
  if (from.foreground != to.foreground) {
    // The Linux console takes 90-97 as bold too and keeps it for 30-37: end it first.
    if (mode == ColourMode::sixteen && from.foreground >= 8 && to.foreground < 8) {
      separate();
      out.append("22");
    }
    separate();
    appendColour(out, to.foreground, false, mode, colours);
  }
  if (from.background != to.background) {
    separate();
    appendColour(out, to.background, true, mode, colours);
  }
  if (!first) out.push_back('m');
}

// The pen that draws `cell` with its colours set the `reverse` way round. The glyph's
// colour and the blink of a blank are not seen: they stay as the pen has them, so
// drawing the cell changes nothing that is not seen.
TerminalPen penFor(const Cell& cell, const TerminalPen& pen, int reverse) {
  TerminalPen next = pen;
  next.reverse = reverse;
  int& glyphColour = reverse != 0 ? next.background : next.foreground;
  int& groundColour = reverse != 0 ? next.foreground : next.background;
  const bool glyphShows = !showsBackgroundOnly(cell);
  if (glyphShows || glyphColour == TerminalPen::kUnknown) glyphColour = cell.foreground;
  groundColour = cell.background;
  if (glyphShows || next.blink == TerminalPen::kUnknown) next.blink = cell.blink ? 1 : 0;
  return next;
}

// Reverse video may stand in for setting both colours when they only trade places (or
// the glyph's is not seen): SGR 7 is one byte where a 24-bit colour is up to 19. In 16
// colours the saving is small and the Linux console mixes reverse with its bold, so
// there the colours are always set the usual way round.
enum class Reverse { allowed, never };

void appendPenChange(const Cell& cell, TerminalPen& pen, ColourMode mode,
                     const ColourTable& colours, Reverse reverse, std::string& out) {
  // An erase blanks in the background set, whatever reverse video shows: none for it.
  if (penDraws(pen, cell) && (reverse == Reverse::allowed || pen.reverse == 0)) return;
  TerminalPen best = penFor(cell, pen, 0);
  if (reverse == Reverse::allowed && mode == ColourMode::trueColour) {
    const TerminalPen reversed = penFor(cell, pen, 1);
    CountingSink usual, swapped;
    appendSgr(pen, best, mode, colours, usual);
    appendSgr(pen, reversed, mode, colours, swapped);
    if (swapped.size < usual.size) best = reversed;
  }
  appendSgr(pen, best, mode, colours, out);
  pen = best;
}

}  // namespace

Renderer::Renderer(ColourMode mode, TerminalSize size, TerminalAbilities abilities,
                   PaletteSetting palette)
    : mode_(mode), palette_(palette), size_(size), abilities_(abilities) {}

void Renderer::resize(TerminalSize size) {
  size_ = size;
  valid_ = false;
}

// Only the rows that changed since the last frame are looked up again: a replay changes a
// cell or two a character, and looking up all 2000 would cost more than the rest of the path.
const ScreenCells& Renderer::nearestVga(const ScreenCells& cells) {
  if (cells.columns() != lastWanted_.columns() || cells.rows() != lastWanted_.rows()) {
    lastWanted_ = ScreenCells(cells.columns(), cells.rows());
    nearest_ = ScreenCells(cells.columns(), cells.rows());
    nearestFresh_ = false;
  }
  const std::size_t bytes = rowBytes(cells);
  for (int row = 1; row <= cells.rows(); ++row) {
    const auto wanted = cells.row(row);
    if (nearestFresh_ && std::memcmp(wanted.data(), lastWanted_.row(row).data(), bytes) == 0)
      continue;
    std::memcpy(&lastWanted_.at(row, 1), wanted.data(), bytes);
    for (int column = 1; column <= cells.columns(); ++column) {
      Cell cell = wanted[static_cast<std::size_t>(column - 1)];
      cell.foreground = colours_.nearestVga(cell.foreground);
      cell.background = colours_.nearestVga(cell.background);
      nearest_.at(row, column) = cell;
    }
  }
  nearestFresh_ = true;
  return nearest_;
}

void Renderer::invalidate() {
  valid_ = false;
  cursorShown_ = TerminalPen::kUnknown;
}

// A frame of another size than the last: the end menu's window over wide art or on a
// terminal of another height opening or closing. The columns the terminal showed stay
// known, and new ones are drawn; a narrower frame, or one of other rows, repaints, since
// what lies beyond it must go and only a clear takes it away on every terminal.
void Renderer::fitFrame(const ScreenCells& next) {
  const int columns = next.columns();
  if (columns < shown_.columns() || next.rows() != shown_.rows()) {
    valid_ = false;
    return;
  }
  ScreenCells wider(columns, shown_.rows());
  wider.fill(kUnknownCell);
  for (int row = 1; row <= shown_.rows(); ++row)
    std::memcpy(&wider.at(row, 1), &shown_.at(row, 1), rowBytes(shown_));
  shown_ = std::move(wider);
}

int Renderer::visibleRows() const {
  return std::clamp(size_.rows, 0, shown_.rows());
}
int Renderer::visibleColumns() const {
  return std::clamp(size_.columns, 0, shown_.columns());
}

void Renderer::setColours(const ColourTable& colours) {
  if (colours == colours_) return;
  colours_ = colours;
  toNearestVga_ = mode_ == ColourMode::sixteen && !colours_.isVga();
  nearestFresh_ = false;
  invalidate();
}

void Renderer::render(const ScreenCells& wanted, Position cursor, bool cursorVisible,
                      std::string& out) {
  const ScreenCells& next = toNearestVga_ ? nearestVga(wanted) : wanted;
  // Hide first, so that the cursor does not run along the cells being drawn.
  if (!cursorVisible && cursorShown_ != 0) {
    out.append(kCsi).append("?25l");
    cursorShown_ = 0;
  }
  if (valid_ && (next.columns() != shown_.columns() || next.rows() != shown_.rows()))
    fitFrame(next);
  if (valid_) {
    scrollIfShifted(next, out);
    drawChangedRows(next, out);
  } else {
    repaint(next, out);
  }
  if (cursorVisible) showCursorAt(cursor, next, out);
}

void Renderer::repaint(const ScreenCells& next, std::string& out) {
  out.append(kCsi).append("0m").append(kCsi).append("2J");
  pen_ = kResetPen;
  cursor_ = kUnknownPosition;
  // The terminal's own blank is nobody's PC colour: every cell counts as changed.
  shown_ = ScreenCells(next.columns(), next.rows());
  shown_.fill(kUnknownCell);
  valid_ = true;
  drawChangedRows(next, out);
}

void Renderer::drawChangedRows(const ScreenCells& next, std::string& out) {
  const int rows = visibleRows();
  const int columns = visibleColumns();
  const std::size_t bytes = rowBytes(next);
  // Row by row through both grids, which are as wide as each other: most rows are unchanged,
  // and looking each one up again would cost more than comparing it.
  const Cell* wanted = &next.at(1, 1);
  Cell* shown = &shown_.at(1, 1);
  for (int row = 1; row <= rows; ++row, wanted += next.columns(), shown += next.columns()) {
    if (std::memcmp(wanted, shown, bytes) == 0) continue;
    if (eraseIfBlankRow(row, next, out)) {
      std::memcpy(shown, wanted, bytes);
      continue;
    }
    for (int column = 1; column <= columns; ++column) {
      const std::size_t i = static_cast<std::size_t>(column - 1);
      if (!sameCell(wanted[i], shown[i]) && !looksTheSame(wanted[i], shown[i]))
        drawCell({row, column}, wanted[i], next, out);
    }
    std::memcpy(shown, wanted, bytes);
  }
}

// A row that becomes all blanks of one background (a clear, an erase, the start of a
// replay) is erased in that background in a dozen bytes instead of drawn cell by cell,
// where the terminal can. Elsewhere the blanks are written: a terminal without bce
// erases in its own default background, which is none of the PC's colours.
bool Renderer::eraseIfBlankRow(int row, const ScreenCells& next, std::string& out) {
  constexpr int kWorthErasing = 12;
  if (!abilities_.erasesInColour()) return false;
  const Cell& first = next.at(row, 1);
  const int columns = visibleColumns();
  int toDraw = 0;
  for (int column = 1; column <= columns; ++column) {
    const Cell& cell = next.at(row, column);
    // What the terminal erases to is a space: a no-break space (0xFF) is drawn as itself.
    const bool space = cell.glyph == ' ' || cell.glyph == 0;
    if (!space || cell.background != first.background) return false;
    toDraw += looksTheSame(cell, shown_.at(row, column)) ? 0 : 1;
  }
  if (toDraw < kWorthErasing) return false;
  moveCursor({row, 1}, next, out);
  // ECH blanks in the background set, which reverse video would not show: no reverse.
  appendPenChange(first, pen_, mode_, colours_, Reverse::never, out);
  // ECH: blanks in the current background, the cursor unmoved, nothing beyond column 80.
  out.append(csiCount(columns, 'X').view());
  return true;
}

// Moving the terminal's rows costs a few bytes; redrawing them costs thousands.
void Renderer::scrollIfShifted(const ScreenCells& next, std::string& out) {
  constexpr int kLongestScroll = 3;
  if (!abilities_.scrollRegions || visibleColumns() < 1) return;
  const RowShift shift = shiftBetween(shown_, next, visibleRows(),
                                      abilities_.reverseIndex ? kLongestScroll : 0, kLongestScroll);
  if (shift.count != 0) scrollRegion(shift.bottom, shift.count, out);
}

// Up by `count` rows with LFs on the region's bottom row, or down by -count with reverse
// indexes on its top row.
void Renderer::scrollRegion(int bottom, int count, std::string& out) {
  // The region keeps the scroll inside the picture on a taller terminal; setting it and
  // setting it back both put the cursor home. On a wider terminal the new rows reach
  // past the picture, where they should be blank in the terminal's own colours: a reset
  // first. Within the picture the new rows are drawn afresh whatever colours the
  // terminal blanks them in, so on a terminal no wider than it the pen is kept.
  if (size_.columns > shown_.columns()) {
    out.append(kCsi).append("0m");
    pen_ = kResetPen;
  } else if (pen_.reverse != 0) {
    // Terminals disagree on whether the rows a scroll brings in show reverse video.
    out.append(kCsi).append("27m");
    pen_.reverse = 0;
  }
  out.append(kCsi).append("1;");
  appendNumber(out, bottom);
  out.push_back('r');
  if (count > 0) {
    out.append(absoluteMove({bottom, 1}).view());
    out.append(static_cast<std::size_t>(count), '\n');
  } else {
    for (int step = 0; step < -count; ++step)
      out.append("\x1bM");
  }
  out.append(kCsi).append("r");
  cursor_ = {1, 1};
  const std::size_t bytes = rowBytes(shown_);
  if (count > 0) {
    for (int row = 1; row + count <= bottom; ++row)
      std::memcpy(&shown_.at(row, 1), &shown_.at(row + count, 1), bytes);
  } else {
    for (int row = bottom; row + count >= 1; --row)
      std::memcpy(&shown_.at(row, 1), &shown_.at(row + count, 1), bytes);
  }
  // The terminal blanks the new rows in whatever colours it likes: draw them afresh.
  const int firstNew = count > 0 ? bottom - count + 1 : 1;
  const int lastNew = count > 0 ? bottom : -count;
  for (int row = firstNew; row <= lastNew; ++row)
    shown_.fillRange({row, 1}, {row, shown_.columns()}, kUnknownCell);
}

void Renderer::drawCell(Position at, const Cell& cell, const ScreenCells& next, std::string& out) {
  moveCursor(at, next, out);
  appendPenChange(asDrawn(cell), pen_, mode_, colours_, Reverse::allowed, out);
  out.append(cp437ToUtf8(cell.glyph));
  // With auto-wrap off some terminals stay on the last column and some do not.
  cursor_ = at.column == size_.columns ? kUnknownPosition : Position{at.row, at.column + 1};
}

void Renderer::moveCursor(Position target, const ScreenCells& next, std::string& out) {
  if (cursor_ == target) return;
  const ShortBytes absolute = absoluteMove(target);
  if (cursor_ == kUnknownPosition) {
    out.append(absolute.view());
  } else {
    out.append(shorter(absolute, relativeMove(cursor_, target, pen_, next)).view());
  }
  cursor_ = target;
}

void Renderer::showCursorAt(Position cursor, const ScreenCells& next, std::string& out) {
  const int rows = std::min(size_.rows, next.rows());
  const int columns = std::min(size_.columns, next.columns());
  if (rows >= 1 && columns >= 1)
    moveCursor({std::clamp(cursor.row, 1, rows), std::clamp(cursor.column, 1, columns)}, next, out);
  if (cursorShown_ != 1) {
    out.append(kCsi).append("?25h");
    cursorShown_ = 1;
  }
}

void Renderer::appendPlainText(std::span<const Cell> cells, std::string& out) const {
  if (cells.empty()) return;
  // Every colour as the cell has it, seen or not: the text stays on the terminal after
  // we leave, where a copy or a later program may take its colours.
  const auto exactly = [](const Cell& cell) {
    return TerminalPen{cell.foreground, cell.background, cell.blink ? 1 : 0, 0};
  };
  // Reset first: the shell may have left bold, underline or reverse on.
  TerminalPen pen = exactly(cells.front());
  appendSgr(kResetPen, pen, mode_, colours_, out, true);
  for (const Cell& cell : cells) {
    appendSgr(pen, exactly(cell), mode_, colours_, out);
    pen = exactly(cell);
    out.append(cp437ToUtf8(cell.glyph));
  }
  out.append(kCsi).append("0m");
}

std::string Renderer::enterSequence() const {
  std::string bytes;
  bytes.append(kCsi).append("?25l").append(kCsi).append("?7l").append(kCsi).append("0m");
  if (palette_ == PaletteSetting::left) return bytes;
  // Terminal colour n, as 30 + n and 90 + n - 8 draw it, gets the VGA colour of the PC
  // colour the renderer sends as n.
  constexpr std::string_view kHex = "0123456789abcdef";
  const auto appendHex = [&](int value) {
    bytes.push_back(kHex[static_cast<std::size_t>(value >> 4)]);
    bytes.push_back(kHex[static_cast<std::size_t>(value & 15)]);
  };
  for (int entry = 0; entry < 16; ++entry) {
    const int pc = kAnsiColour[static_cast<std::size_t>(entry & 7)] | (entry & 8);
    const Rgb rgb = kVgaPalette[static_cast<std::size_t>(pc)];
    if (palette_ == PaletteSetting::linuxConsole) {
      bytes.append("\x1b]P").push_back(kHex[static_cast<std::size_t>(entry)]);
      appendHex(rgb.r);
      appendHex(rgb.g);
      appendHex(rgb.b);
      continue;
    }
    // One entry a sequence: st takes only the first of several.
    bytes.append("\x1b]4;");
    appendNumber(bytes, entry);
    bytes.append(";rgb:");
    appendHex(rgb.r);
    bytes.push_back('/');
    appendHex(rgb.g);
    bytes.push_back('/');
    appendHex(rgb.b);
    bytes.append("\x1b\\");
  }
  return bytes;
}

std::string Renderer::paletteResetSequence() const {
  switch (palette_) {
    case PaletteSetting::left:
      return {};
    case PaletteSetting::osc:
      // Entry by entry: st puts back none for a bare OSC 104.
      return "\x1b]104;0\x1b\\\x1b]104;1\x1b\\\x1b]104;2\x1b\\\x1b]104;3\x1b\\\x1b]104;4\x1b\\"
             "\x1b]104;5\x1b\\\x1b]104;6\x1b\\\x1b]104;7\x1b\\\x1b]104;8\x1b\\\x1b]104;9\x1b\\"
             "\x1b]104;10\x1b\\\x1b]104;11\x1b\\\x1b]104;12\x1b\\\x1b]104;13\x1b\\"
             "\x1b]104;14\x1b\\\x1b]104;15\x1b\\";
    case PaletteSetting::linuxConsole:
      return "\x1b]R";
  }
  return {};
}

std::string Renderer::leaveSequence(Position cursor) const {
  std::string bytes;
  bytes.append(kCsi).append("0m").append(kCsi).append("?7h").append(kCsi).append("?25h");
  const Position clipped{std::clamp(cursor.row, 1, std::max(size_.rows, 1)),
                         std::clamp(cursor.column, 1, std::max(size_.columns, 1))};
  bytes.append(absoluteMove(clipped).view());
  return bytes.append(paletteResetSequence());
}

std::string Renderer::leaveBelowSequence(int lastRow) const {
  std::string bytes;
  bytes.append(kCsi).append("0m").append(kCsi).append("?7h").append(kCsi).append("?25h");
  const int row = std::clamp(lastRow, 0, std::max(size_.rows, 1));
  if (row == 0) return bytes.append(absoluteMove({1, 1}).view()).append(paletteResetSequence());
  // LF from the row itself: on the terminal's last row it scrolls up one, in the
  // terminal's own colours after the reset, instead of leaving the prompt on the art.
  bytes.append(absoluteMove({row, 1}).view());
  bytes.push_back('\n');
  return bytes.append(paletteResetSequence());
}

}  // namespace meriskad
