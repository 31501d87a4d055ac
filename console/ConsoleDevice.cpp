#include "console/ConsoleDevice.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "console/VgaPalette.hpp"

namespace meriskad {

namespace {

constexpr int kTabWidth = 8;

// SGR numbers colours in ANSI order; the PC palette orders them by its RGB bits.
constexpr std::array<std::uint8_t, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t pcColour(int ansiIndex) {
  return kAnsiToPc[static_cast<std::size_t>(ansiIndex)];
}

int clampRow(int row) {
  return std::clamp(row, 1, kScreenRows);
}

// A count of 0 moves as far as no count does, as the VT does.
int countOf(const CsiSequence& sequence) {
  return std::max(1, sequence.param(0, 1));
}

}  // namespace

ConsoleDevice::ConsoleDevice(ScreenCells& cells, Canvas* canvas) : surface_(cells, canvas) {
  penChanged();
}

void ConsoleDevice::setModes(DeviceModes modes) {
  modes.columns = std::clamp(modes.columns, kScreenColumns, Canvas::kMaxColumns);
  modes_ = modes;
  surface_.setColumns(modes_.columns, blankCell());
  cursor_.column = clampColumn(cursor_.column);
  saved_.column = clampColumn(saved_.column);
  penChanged();
}

void ConsoleDevice::setBellHandler(std::function<void()> onBell) {
  onBell_ = std::move(onBell);
}

void ConsoleDevice::setCursor(Position p) {
  cursor_ = {clampRow(p.row), clampColumn(p.column)};
}

void ConsoleDevice::printAtLastColumn(std::uint8_t glyph) {
  const char byte = static_cast<char>(glyph);
  printRun({&byte, 1});
}

void ConsoleDevice::printRun(std::string_view run) {
  // The glyphs that fit on the cursor's row go in one stretch; the last column may wrap.
  while (!run.empty()) {
    const auto room = static_cast<std::size_t>(columns() - cursor_.column + 1);
    const std::string_view stretch = run.substr(0, room);
    surface_.putRun(cursor_, drawn_, stretch);
    run.remove_prefix(stretch.size());
    if (stretch.size() < room) {
      cursor_.column += static_cast<int>(stretch.size());
    } else if (wrap_) {
      // DOS wraps as soon as the last column is written, not at the next glyph.
      carriageReturn();
      lineFeed();
    } else {
      cursor_.column = columns();
    }
  }
}

void ConsoleDevice::execute(std::uint8_t control) {
  switch (control) {
    case 0x07:  // BEL
      if (onBell_) onBell_();
      break;
    case 0x08:  // BS
      backspace();
      break;
    case 0x09:  // HT
      tab();
      break;
    case 0x0A:  // LF
      if (modes_.lineFeedIsNewLine) carriageReturn();
      lineFeed();
      break;
    case 0x0D:  // CR
      carriageReturn();
      break;
    default:
      break;
  }
}

void ConsoleDevice::csiDispatch(const CsiSequence& sequence) {
  // Sub-parameters mean something only in SGR's colours: any other sequence with them is
  // one we do not know.
  if (sequence.subParameters != 0 && sequence.key != csiKey('m')) return;
  switch (sequence.key) {
    case csiKey('A'):  // CUU
      cursorUp(countOf(sequence));
      break;
    case csiKey('B'):  // CUD
      cursorDown(countOf(sequence));
      break;
    case csiKey('C'):  // CUF
      cursorForward(countOf(sequence));
      break;
    case csiKey('D'):  // CUB
      cursorBack(countOf(sequence));
      break;
    case csiKey('H'):  // CUP
    case csiKey('f'):  // HVP
      cursorPosition(sequence.param(0, 1), sequence.param(1, 1));
      break;
    case csiKey('J'):  // ED
      eraseInDisplay(sequence.param(0, 0));
      break;
    case csiKey('K'):  // EL
      eraseInLine(sequence.param(0, 0));
      break;
    case csiKey('s'):  // SCP
      saveCursor();
      break;
    case csiKey('u'):  // RCP
      restoreCursor();
      break;
    case csiKey('m'):  // SGR
      selectGraphicRendition(sequence);
      break;
    case csiKey('h'):       // SM
    case csiKey('h', '?'):  // DECSET
    case csiKey('h', '='):  // ANSI.SYS set mode
      setWrapMode(sequence, true);
      break;
    case csiKey('l'):       // RM
    case csiKey('l', '?'):  // DECRST
    case csiKey('l', '='):  // ANSI.SYS reset mode
      setWrapMode(sequence, false);
      break;
    case csiKey('t'):  // PabloDraw 24-bit colour
      setTrueColour(sequence);
      break;
    case csiKey('n'):  // DSR: never answered, so no art file can type into the viewer
    case csiKey('p'):  // ANSI.SYS key reassignment: ignored for the same reason
    default:
      break;
  }
}

void ConsoleDevice::drawCell(Cell cell) {
  surface_.put(cursor_, cell);
  if (cursor_.column < columns()) ++cursor_.column;
}

void ConsoleDevice::carriageReturn() {
  cursor_.column = 1;
}

void ConsoleDevice::lineFeed() {
  if (cursor_.row < kScreenRows) {
    ++cursor_.row;
  } else {
    surface_.scrollUp(blankCell());
  }
}

void ConsoleDevice::backspace() {
  cursor_.column = clampColumn(cursor_.column - 1);
}

void ConsoleDevice::tab() {
  const int nextStop = ((cursor_.column - 1) / kTabWidth + 1) * kTabWidth + 1;
  cursor_.column = clampColumn(nextStop);
}

void ConsoleDevice::cursorUp(int n) {
  cursor_.row = clampRow(cursor_.row - n);
}
void ConsoleDevice::cursorDown(int n) {
  cursor_.row = clampRow(cursor_.row + n);
}
void ConsoleDevice::cursorForward(int n) {
  cursor_.column = clampColumn(cursor_.column + n);
}
void ConsoleDevice::cursorBack(int n) {
  cursor_.column = clampColumn(cursor_.column - n);
}

void ConsoleDevice::cursorPosition(int row, int column) {
  setCursor({std::max(1, row), std::max(1, column)});
}

void ConsoleDevice::erase(Position from, Position to) {
  surface_.fill(from, to, blankCell());
}

void ConsoleDevice::eraseInDisplay(int mode) {
  switch (mode) {
    case 0:
      erase(cursor_, {kScreenRows, columns()});
      break;
    case 1:
      erase({1, 1}, cursor_);
      break;
    case 2:
      // ANSI.SYS homes the cursor on a full erase, and art relies on it.
      surface_.clear(blankCell());
      cursor_ = {1, 1};
      break;
    default:
      break;
  }
}

void ConsoleDevice::eraseInLine(int mode) {
  const int row = cursor_.row;
  switch (mode) {
    case 0:
      erase(cursor_, {row, columns()});
      break;
    case 1:
      erase({row, 1}, cursor_);
      break;
    case 2:
      erase({row, 1}, {row, columns()});
      break;
    default:
      break;
  }
}

void ConsoleDevice::saveCursor() {
  saved_ = cursor_;
}
void ConsoleDevice::restoreCursor() {
  cursor_ = saved_;
}

void ConsoleDevice::setWrapMode(const CsiSequence& sequence, bool on) {
  constexpr int kWrapMode = 7;
  for (std::size_t i = 0; i < sequence.count; ++i) {
    if (sequence.param(i, 0) == kWrapMode) wrap_ = on;
  }
}

void ConsoleDevice::setColours(const ColourTable& colours) {
  extendedColours_.clear();
  for (int number = static_cast<int>(kVgaPalette.size()); number < colours.size(); ++number)
    extendedColours_.push_back(colours.rgb(number));
}

void ConsoleDevice::selectGraphicRendition(const CsiSequence& sequence) {
  if (sequence.count == 0) applyGraphicRendition(0);
  for (std::size_t i = 0; i < sequence.count; ++i) {
    const std::size_t at = i;
    if (const std::optional<ExtendedColour> colour = extendedColourAt(sequence, i)) {
      applyExtendedColour(*colour);
    } else if (i == at) {
      // A parameter with sub-parameters of a kind we do not know goes with them.
      if (!sequence.isSubParameter(i + 1)) applyGraphicRendition(sequence.param(i, 0));
      while (sequence.isSubParameter(i + 1))
        ++i;
    }
  }
  penChanged();
}

void ConsoleDevice::applyExtendedColour(const ExtendedColour& colour) {
  if (colour.ansi) {
    // One of the 16, as 30-37, 90-97, 40-47 and 100-107 set them.
    const int ansi = *colour.ansi;
    applyGraphicRendition((colour.background ? 40 : 30) + (ansi >= 8 ? 60 : 0) + (ansi & 7));
    return;
  }
  const auto own = std::find(extendedColours_.begin(), extendedColours_.end(), colour.rgb);
  if (own == extendedColours_.end()) {
    colour.background ? setNearestBackground(colour.rgb) : setNearestForeground(colour.rgb);
    return;
  }
  const auto number = static_cast<std::uint8_t>(
      kVgaPalette.size() + static_cast<std::size_t>(own - extendedColours_.begin()));
  (colour.background ? pen_.backgroundNumber : pen_.foregroundNumber) = number;
}

void ConsoleDevice::setNearestForeground(Rgb colour) {
  const std::uint8_t nearest = nearestVgaColour(colour, kVgaPalette.size());
  pen_.foreground = nearest & 7;
  pen_.bright = nearest >= 8;
  pen_.foregroundNumber = 0;
}

// The PC background has a bright half only with iCE colours.
void ConsoleDevice::setNearestBackground(Rgb colour) {
  const std::uint8_t nearest = nearestVgaColour(colour, modes_.iceColours() ? 16 : 8);
  pen_.background = nearest & 7;
  if (modes_.iceColours()) pen_.blink = nearest >= 8;
  pen_.backgroundNumber = 0;
}

void ConsoleDevice::applyGraphicRendition(int parameter) {
  switch (parameter) {
    case 0:
      pen_ = Pen{};
      break;
    case 1:
      pen_.bright = true;
      break;
    case 2:
    case 22:
      pen_.bright = false;
      break;
    case 5:
    case 6:
      pen_.blink = true;
      break;
    case 25:
      pen_.blink = false;
      break;
    case 7:
      pen_.reverse = true;
      break;
    case 27:
      pen_.reverse = false;
      break;
    case 8:
      pen_.hidden = true;
      break;
    case 28:
      pen_.hidden = false;
      break;
    case 39:
      pen_.foreground = 7;
      pen_.foregroundNumber = 0;
      break;
    case 49:
      pen_.background = 0;
      pen_.backgroundNumber = 0;
      break;
    default:
      if ((parameter >= 30 && parameter <= 37) || (parameter >= 90 && parameter <= 97))
        pen_.foregroundNumber = 0;
      if ((parameter >= 40 && parameter <= 47) || (parameter >= 100 && parameter <= 107))
        pen_.backgroundNumber = 0;
      if (parameter >= 30 && parameter <= 37) {
        pen_.foreground = pcColour(parameter - 30);
      } else if (parameter >= 40 && parameter <= 47) {
        pen_.background = pcColour(parameter - 40);
      } else if (parameter >= 90 && parameter <= 97) {
        pen_.foreground = pcColour(parameter - 90);
        pen_.bright = true;
      } else if (parameter >= 100 && parameter <= 107) {
        // The PC background has a bright half only with iCE colours, through bit 7.
        pen_.background = pcColour(parameter - 100);
        if (modes_.iceColours()) pen_.blink = true;
      }
      break;
  }
}

void ConsoleDevice::setTrueColour(const CsiSequence& sequence) {
  if (sequence.count != 4) return;
  const auto channel = [&](std::size_t i) {
    return static_cast<std::uint8_t>(std::min(sequence.param(i, 0), 255));
  };
  const Rgb colour{channel(1), channel(2), channel(3)};
  switch (sequence.param(0, 0)) {
    case 0:
      setNearestBackground(colour);
      break;
    case 1:
      setNearestForeground(colour);
      break;
    default:
      break;
  }
  penChanged();
}

void ConsoleDevice::penChanged() {
  const std::uint8_t intensity = pen_.bright ? 8 : 0;
  // With iCE colours bit 7 is the background's intensity, and nothing blinks.
  const std::uint8_t backgroundIntensity = modes_.iceColours() && pen_.blink ? 8 : 0;
  const bool blink = pen_.blink && !modes_.iceColours();
  // A colour past the 16 stands for itself, intensity and all.
  const auto ink = [&](std::uint8_t bits) {
    return pen_.foregroundNumber ? pen_.foregroundNumber : static_cast<std::uint8_t>(bits);
  };
  const auto paper = [&](std::uint8_t bits) {
    return pen_.backgroundNumber ? pen_.backgroundNumber : static_cast<std::uint8_t>(bits);
  };
  Cell drawn{' ', ink(pen_.foreground | intensity), paper(pen_.background | backgroundIntensity),
             blink};
  if (pen_.reverse) {
    // As the PC swaps the colour bits of the attribute: each intensity stays where it was.
    drawn.foreground = pen_.backgroundNumber
                           ? pen_.backgroundNumber
                           : static_cast<std::uint8_t>(pen_.background | intensity);
    drawn.background = pen_.foregroundNumber
                           ? pen_.foregroundNumber
                           : static_cast<std::uint8_t>(pen_.foreground | backgroundIntensity);
  }
  if (pen_.hidden) drawn.foreground = drawn.background;
  // Stored as one word, as each glyph reads it: a word read over four byte stores waits
  // for them all, and a glyph often comes right after its colours.
  drawn_ = std::bit_cast<Cell>(std::bit_cast<std::uint32_t>(drawn));
}

}  // namespace meriskad
