// The renderer round trip: a run of frames, each edited from the one before, rendered
// and fed to libvterm, must leave on it exactly the model, glyph and colour, with the
// cursor where asked, nothing scrolled, and only bytes of the renderer's vocabulary. On a
// terminal wider than the screen a frame may turn as wide as it, as the end menu's window
// over wide art does, and back.

#include <algorithm>
#include <array>

#include "console/Canvas.hpp"
#include "console/CellAppearance.hpp"
#include "console/Cp437.hpp"
#include "console/Renderer.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad::fuzz {
namespace {

using test::TermColour;
using test::VtermScreen;

constexpr int kMostFrames = 24;
constexpr int kMostEditsPerFrame = 8;

// The model's own size, and terminals a little or much smaller or larger.
constexpr std::array<TerminalSize, 8> kTerminalSizes = {
    {{25, 80}, {24, 80}, {25, 79}, {26, 81}, {30, 120}, {10, 40}, {1, 1}, {25, 1}}};

Cell readCell(ChoiceReader& in) {
  const std::uint8_t attributes = in.byte();
  return Cell{in.byte(), static_cast<std::uint8_t>(attributes & 15),
              static_cast<std::uint8_t>((attributes >> 4) & 7), (attributes & 0x80) != 0};
}

Position readPosition(ChoiceReader& in, const ScreenCells& model) {
  return {in.between(1, kScreenRows), in.between(1, model.columns())};
}

// The frame as wide as the terminal when it is 80 columns and the terminal is wider, else
// 80 columns again: the columns both have are kept.
void changeWidth(ScreenCells& model, ChoiceReader& in, int terminalColumns) {
  const int columns = model.columns() == kScreenColumns
                          ? std::clamp(terminalColumns, kScreenColumns, Canvas::kMaxColumns)
                          : kScreenColumns;
  ScreenCells next(columns);
  next.fill(readCell(in));
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= std::min(columns, model.columns()); ++column)
      next.at(row, column) = model.at(row, column);
  model = next;
}

void edit(ScreenCells& model, ChoiceReader& in, int terminalColumns) {
  const int columns = model.columns();
  switch (in.between(0, 7)) {
    case 0:
      model.at(readPosition(in, model)) = readCell(in);
      break;
    case 1: {  // a run in one pen, wrapping at the last column as the console does
      Cell pen = readCell(in);
      Position at = readPosition(in, model);
      for (const char glyph : in.bytes(static_cast<std::size_t>(in.between(1, 160)))) {
        if (at.row > kScreenRows) break;
        pen.glyph = static_cast<std::uint8_t>(glyph);
        model.at(at) = pen;
        if (++at.column > columns) at = {at.row + 1, 1};
      }
      break;
    }
    case 2: {
      const Position from = readPosition(in, model);
      model.fillRange(from, {from.row, columns}, readCell(in));
      break;
    }
    case 3:
      model.scrollUp(1, in.between(24, 25), readCell(in));
      break;
    case 4:
      model.fill(readCell(in));
      break;
    case 5: {  // the end menu's window moving up: rows 1 to 24 or 25 move down
      const int bottom = in.between(24, 25);
      const int count = in.between(1, 3);
      for (int row = bottom; row > count; --row)
        for (int column = 1; column <= columns; ++column)
          model.at(row, column) = model.at(row - count, column);
      model.fillRange({1, 1}, {count, columns}, readCell(in));
      break;
    }
    case 6:
      changeWidth(model, in, terminalColumns);
      break;
    default:
      break;  // an empty frame: the renderer must send nothing that changes the picture
  }
}

void checkShows(const VtermScreen& term, const ScreenCells& model, ColourMode mode) {
  const auto kind = mode == ColourMode::sixteen ? TermColour::Kind::indexed : TermColour::Kind::rgb;
  for (int row = 1; row <= term.rows(); ++row) {
    for (int column = 1; column <= term.columns(); ++column) {
      if (row > kScreenRows || column > model.columns()) {
        check(term.cellText(row, column) == " ", "drawn outside the model");
        continue;
      }
      const Cell& cell = model.at(row, column);
      const TermColour fg = term.cellForeground(row, column);
      const TermColour bg = term.cellBackground(row, column);
      check(term.cellText(row, column) == cp437ToUtf8(cell.glyph), "wrong glyph on the terminal");
      // Only what shows counts: a blank's foreground and blink don't.
      check(showsBackgroundOnly(cell) || (fg.kind == kind && fg.pcColour() == cell.foreground),
            "wrong foreground");
      check(showsForegroundOnly(cell) || (bg.kind == kind && bg.pcColour() == cell.background),
            "wrong background");
      check(showsBackgroundOnly(cell) || term.cellBlink(row, column) == cell.blink, "wrong blink");
      check(!term.cellBold(row, column), "bold on the terminal");
    }
  }
}

void checkCursor(const VtermScreen& term, const ScreenCells& model, Position cursor, bool visible) {
  check(term.cursorVisible() == visible, "cursor visibility not as asked");
  if (!visible) return;
  const Position expected{std::clamp(cursor.row, 1, std::min(term.rows(), kScreenRows)),
                          std::clamp(cursor.column, 1, std::min(term.columns(), model.columns()))};
  check(term.cursor() == expected, "cursor not where asked");
}

}  // namespace

void rendererOneInput(std::string_view data) {
  ChoiceReader in(data);
  const std::uint8_t setup = in.byte();
  const ColourMode mode = (setup & 1) != 0 ? ColourMode::trueColour : ColourMode::sixteen;
  const TerminalSize size = kTerminalSizes[(setup >> 1) % kTerminalSizes.size()];
  // The top bits take away what a terminal's entry may lack: reverse index, ECH, bce,
  // scrolling regions.
  const TerminalAbilities abilities{(setup & 0x20) == 0, (setup & 0x40) == 0, (setup & 0x80) == 0,
                                    (setup & 0x10) == 0};

  VtermScreen term(size.rows, size.columns);
  Renderer renderer(mode, size, abilities);
  ScreenCells model;
  std::string out = renderer.enterSequence();
  term.feed(out);
  int scrolledByRegion = 0;
  for (int frame = 0; frame < kMostFrames && (frame == 0 || !in.empty()); ++frame) {
    const std::uint8_t shape = in.byte();
    if ((shape & 0x40) != 0) renderer.invalidate();
    for (int n = shape % kMostEditsPerFrame; n > 0; --n)
      edit(model, in, size.columns);
    const Position cursor = readPosition(in, model);
    const bool visible = (shape & 0x80) != 0;

    out.clear();
    renderer.render(model, cursor, visible, out);
    if (const auto foreign = test::findForeignSequence(out, abilities)) fail(foreign->c_str());
    scrolledByRegion += test::rowsScrolledByRegion(out);
    term.feed(out);
    checkShows(term, model, mode);
    checkCursor(term, model, cursor, visible);
    check(term.scrolledRows() == scrolledByRegion, "the terminal scrolled by itself");
    check(!term.autoWrap(), "auto-wrap turned back on");
  }
}

}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meriskad::fuzz::rendererOneInput(meriskad::fuzz::asText({data, size}));
  return 0;
}
