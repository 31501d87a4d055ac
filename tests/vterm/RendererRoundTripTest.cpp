// The renderer's output fed to an independent terminal emulator must leave on it
// exactly the model, glyph for glyph and colour for colour, from any earlier frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "console/CellAppearance.hpp"
#include "console/Cp437.hpp"
#include "console/Renderer.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad::test {
namespace {

struct RoundTripCase {
  const char* name;
  ColourMode mode;
  TerminalSize size;
  bool autoWrapOff;  // false: the enter sequence was never sent, as a terminal might ignore it
  TerminalAbilities abilities = {};
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << c.name;
}

int pick(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

// Full blocks as often as shaded art has them: they must keep their background too.
std::uint8_t randomGlyph(std::mt19937& rng) {
  return static_cast<std::uint8_t>(pick(rng, 0, 7) == 0 ? 0xDB : pick(rng, 0, 255));
}

// Bright backgrounds (iCE colours) now and then, and blink without them.
Cell randomCell(std::mt19937& rng) {
  const bool blink = pick(rng, 0, 7) == 0;
  const int background = pick(rng, 0, 7) + (!blink && pick(rng, 0, 3) == 0 ? 8 : 0);
  return Cell{randomGlyph(rng), static_cast<std::uint8_t>(pick(rng, 0, 15)),
              static_cast<std::uint8_t>(background), blink};
}

// What an erase or a scroll leaves: as often as not blanks of one background.
Cell fillCell(std::mt19937& rng) {
  Cell cell = randomCell(rng);
  if (pick(rng, 0, 1) == 0) cell.glyph = ' ';
  return cell;
}

Position randomPosition(std::mt19937& rng, int columns = kScreenColumns) {
  return {pick(rng, 1, kScreenRows), pick(rng, 1, columns)};
}

// Edits shaped like what the art and the messages do to the model, from one cell to all.
void randomEdit(ScreenCells& model, std::mt19937& rng) {
  const int columns = model.columns();
  const int kind = pick(rng, 0, 99);
  if (kind < 45) {
    model.at(randomPosition(rng, columns)) = randomCell(rng);
  } else if (kind < 70) {  // a run written in one pen, wrapping like the console does
    Cell pen = randomCell(rng);
    Position at = randomPosition(rng, columns);
    for (int n = pick(rng, 1, 120); n > 0 && at.row <= kScreenRows; --n) {
      pen.glyph = randomGlyph(rng);
      model.at(at) = pen;
      if (++at.column > columns) at = {at.row + 1, 1};
    }
  } else if (kind < 80) {
    const int row = pick(rng, 1, kScreenRows);
    model.fillRange({row, pick(rng, 1, columns)}, {row, columns}, fillCell(rng));
  } else if (kind < 84) {
    model.scrollUp(1, pick(rng, 0, 1) == 0 ? 24 : 25, fillCell(rng));
  } else if (kind < 88) {  // the end menu's window a row or three up: the rows move down
    const int bottom = pick(rng, 0, 1) == 0 ? 24 : 25;
    const int count = pick(rng, 1, 3);
    for (int row = bottom; row > count; --row)
      for (int column = 1; column <= columns; ++column)
        model.at(row, column) = model.at(row - count, column);
    const Cell blank = fillCell(rng);
    model.fillRange({1, 1}, {count, columns}, blank);
  } else if (kind < 93) {
    model.fill(fillCell(rng));
  } else {
    for (int n = 0; n < 200; ++n)
      model.at(randomPosition(rng, columns)) = randomCell(rng);
  }
}

testing::AssertionResult showsModel(const VtermScreen& term, const ScreenCells& model,
                                    ColourMode mode) {
  const auto wantedKind =
      mode == ColourMode::sixteen ? TermColour::Kind::indexed : TermColour::Kind::rgb;
  for (int row = 1; row <= std::min(term.rows(), kScreenRows); ++row) {
    for (int column = 1; column <= std::min(term.columns(), model.columns()); ++column) {
      const Cell& cell = model.at(row, column);
      const TermColour fg = term.cellForeground(row, column);
      const TermColour bg = term.cellBackground(row, column);
      // Only what shows counts: a blank's foreground and blink don't.
      const bool foregroundRight =
          showsBackgroundOnly(cell) || (fg.kind == wantedKind && fg.pcColour() == cell.foreground);
      const bool backgroundRight =
          showsForegroundOnly(cell) || (bg.kind == wantedKind && bg.pcColour() == cell.background);
      const bool blinkRight =
          showsBackgroundOnly(cell) || term.cellBlink(row, column) == cell.blink;
      const bool same = term.cellText(row, column) == cp437ToUtf8(cell.glyph) && foregroundRight &&
                        backgroundRight && blinkRight && !term.cellBold(row, column);
      if (!same) {
        return testing::AssertionFailure()
               << "at " << row << "," << column << ": model glyph " << int{cell.glyph} << " fg "
               << int{cell.foreground} << " bg " << int{cell.background} << " blink " << cell.blink
               << "; terminal \"" << term.cellText(row, column) << "\" fg "
               << fg.pcColour().value_or(-1) << " bg " << bg.pcColour().value_or(-1) << " blink "
               << term.cellBlink(row, column);
      }
    }
  }
  return testing::AssertionSuccess();
}

// Outside the picture (80x25 unless a frame is wider) a larger terminal keeps what the
// clear left there.
testing::AssertionResult restIsUntouched(const VtermScreen& term, int columns = kScreenColumns) {
  for (int row = 1; row <= term.rows(); ++row) {
    for (int column = 1; column <= term.columns(); ++column) {
      if (row <= kScreenRows && column <= columns) continue;
      if (term.cellText(row, column) != " " ||
          term.cellBackground(row, column).kind != TermColour::Kind::terminalDefault)
        return testing::AssertionFailure()
               << "written outside the picture at " << row << "," << column;
    }
  }
  return testing::AssertionSuccess();
}

class RendererRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RendererRoundTrip, TerminalShowsTheModelAfterEveryRender) {
  const RoundTripCase& c = GetParam();
  std::mt19937 rng(20240611u + static_cast<unsigned>(c.size.rows * 1000 + c.size.columns));
  Renderer renderer(c.mode, c.size, c.abilities);
  VtermScreen term(c.size.rows, c.size.columns);
  if (c.autoWrapOff) term.feed(renderer.enterSequence());

  ScreenCells model;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      model.at(row, column) = randomCell(rng);

  int scrolledByRegion = 0;
  for (int step = 0; step < 400; ++step) {
    if (step > 0) randomEdit(model, rng);
    if (pick(rng, 0, 49) == 0) renderer.invalidate();
    const bool cursorVisible = pick(rng, 0, 3) == 0;
    const Position cursor = randomPosition(rng);
    std::string out;
    renderer.render(model, cursor, cursorVisible, out);
    ASSERT_EQ(findForeignSequence(out, c.abilities), std::nullopt) << "step " << step;
    scrolledByRegion += rowsScrolledByRegion(out);
    term.feed(out);

    ASSERT_TRUE(showsModel(term, model, c.mode)) << "step " << step;
    ASSERT_EQ(term.cursorVisible(), cursorVisible) << "step " << step;
    if (cursorVisible) {
      const Position clipped{std::min(cursor.row, c.size.rows),
                             std::min(cursor.column, c.size.columns)};
      ASSERT_EQ(term.cursor(), clipped) << "step " << step;
    }
  }
  // The random edits scroll the model now and then; without regions the rows are redrawn.
  if (c.abilities.scrollRegions) {
    EXPECT_GT(scrolledByRegion, 0);
  }
  EXPECT_EQ(term.scrolledRows(), scrolledByRegion);
  EXPECT_TRUE(restIsUntouched(term));
}

TEST_P(RendererRoundTrip, LeavingGivesTheTerminalBack) {
  const RoundTripCase& c = GetParam();
  Renderer renderer(c.mode, c.size);
  VtermScreen term(c.size.rows, c.size.columns);
  term.feed(renderer.enterSequence());
  ScreenCells model;
  model.fill(Cell{'x', 12, 5, true});
  std::string out;
  renderer.render(model, {1, 1}, false, out);
  term.feed(out);
  ASSERT_FALSE(term.autoWrap());
  ASSERT_FALSE(term.cursorVisible());

  term.feed(renderer.leaveSequence({25, 80}));
  EXPECT_TRUE(term.autoWrap());
  EXPECT_TRUE(term.cursorVisible());
  EXPECT_EQ(term.cursor(), (Position{std::min(25, c.size.rows), std::min(80, c.size.columns)}));
  // Text after leaving is in the terminal's own colours.
  term.feed("\rZ");
  EXPECT_EQ(term.cellForeground(term.cursor().row, 1).kind, TermColour::Kind::terminalDefault);
  EXPECT_FALSE(term.cellBlink(term.cursor().row, 1));
  EXPECT_EQ(term.scrolledRows(), 0);
}

TEST_P(RendererRoundTrip, PlainTextShowsItsColours) {
  const RoundTripCase& c = GetParam();
  const Renderer renderer(c.mode, c.size);
  VtermScreen term(c.size.rows, c.size.columns);
  term.feed("\x1b[1;4;7m");  // whatever the shell left on
  const std::array<Cell, 3> cells = {Cell{'E', 4, 0, false}, Cell{0xDB, 14, 1, false},
                                     Cell{'!', 15, 6, true}};
  std::string out;
  renderer.appendPlainText(cells, out);
  ASSERT_EQ(findForeignSequence(out), std::nullopt);
  term.feed(out);
  ScreenCells expected;
  for (std::size_t i = 0; i < cells.size(); ++i)
    expected.at(1, static_cast<int>(i) + 1) = cells[i];
  for (int column = 1; column <= 3; ++column) {
    EXPECT_EQ(term.cellText(1, column), cp437ToUtf8(expected.at(1, column).glyph));
    EXPECT_EQ(term.cellForeground(1, column).pcColour(), expected.at(1, column).foreground);
    EXPECT_EQ(term.cellBackground(1, column).pcColour(), expected.at(1, column).background);
    EXPECT_EQ(term.cellBlink(1, column), expected.at(1, column).blink);
    EXPECT_FALSE(term.cellBold(1, column));
  }
  term.feed("z");
  EXPECT_EQ(term.cellForeground(1, 4).kind, TermColour::Kind::terminalDefault);
}

// The end menu's window over wide art: frames as wide as the terminal, between frames of
// the screen's 80 columns. The columns a wider frame shares with the last stay as they are,
// and a narrower frame leaves nothing of the wider one beyond its edge.
class WideFrameRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(WideFrameRoundTrip, TerminalShowsEachFrameAndNothingBeyondIt) {
  const RoundTripCase& c = GetParam();
  std::mt19937 rng(20261220u + static_cast<unsigned>(c.size.columns));
  Renderer renderer(c.mode, c.size, c.abilities);
  VtermScreen term(c.size.rows, c.size.columns);
  term.feed(renderer.enterSequence());
  ScreenCells model;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      model.at(row, column) = randomCell(rng);
  int widenings = 0;
  for (int step = 0; step < 300; ++step) {
    if (pick(rng, 0, 9) == 0) {
      const int columns = model.columns() == kScreenColumns ? c.size.columns : kScreenColumns;
      ScreenCells next(columns);
      for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= columns; ++column)
          next.at(row, column) =
              column <= model.columns() ? model.at(row, column) : randomCell(rng);
      model = next;
    } else if (step > 0) {
      randomEdit(model, rng);
    }
    const bool widened =
        model.columns() > kScreenColumns && step > 0 && term.cellText(1, model.columns()) == " " &&
        term.cellBackground(1, model.columns()).kind == TermColour::Kind::terminalDefault;
    std::string out;
    renderer.render(model, {1, 1}, false, out);
    ASSERT_EQ(findForeignSequence(out, c.abilities), std::nullopt) << "step " << step;
    term.feed(out);
    ASSERT_TRUE(showsModel(term, model, c.mode)) << "step " << step;
    ASSERT_TRUE(restIsUntouched(term, model.columns())) << "step " << step;
    if (widened) {
      // Only the new columns were drawn: no clear, and far less than a full repaint.
      EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << "step " << step;
      ++widenings;
    }
  }
  EXPECT_GT(widenings, 3);
}

TEST(WideFrameRendering, WideningDrawsOnlyTheNewColumns) {
  Renderer renderer(ColourMode::sixteen, {25, 160});
  ScreenCells screen;
  screen.fill(Cell{'x', 14, 1, false});
  std::string out;
  renderer.render(screen, {1, 1}, false, out);
  ScreenCells wide(160);
  wide.fill(Cell{'x', 14, 1, false});
  out.clear();
  renderer.render(wide, {1, 1}, false, out);
  // 25 rows of 80 new glyphs and a move to each row: nothing of the first 80 columns again.
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  EXPECT_GE(out.size(), 25u * 80u);
  EXPECT_LT(out.size(), 25u * 80u + 25u * 10u);
  VtermScreen term(25, 160);
  out.clear();
  Renderer fresh(ColourMode::sixteen, {25, 160});
  fresh.render(screen, {1, 1}, false, out);
  fresh.render(wide, {1, 1}, false, out);
  term.feed(out);
  EXPECT_TRUE(showsModel(term, wide, ColourMode::sixteen));
}

INSTANTIATE_TEST_SUITE_P(
    WideTerminals, WideFrameRoundTrip,
    testing::Values(RoundTripCase{"Sixteen25x160", ColourMode::sixteen, {25, 160}, true},
                    RoundTripCase{"TrueColour30x200", ColourMode::trueColour, {30, 200}, true},
                    RoundTripCase{"Sixteen25x120Vt100",
                                  ColourMode::sixteen,
                                  {25, 120},
                                  true,
                                  {false, false, true, false}},
                    RoundTripCase{"TrueColour30x255NoEraseNoRegions",
                                  ColourMode::trueColour,
                                  {30, 255},
                                  true,
                                  {false, false, false, false}}),
    [](const testing::TestParamInfo<RoundTripCase>& param) {
      return std::string(param.param.name);
    });

INSTANTIATE_TEST_SUITE_P(
    Terminals, RendererRoundTrip,
    testing::Values(
        RoundTripCase{"Sixteen80x25", ColourMode::sixteen, {25, 80}, true},
        RoundTripCase{"TrueColour80x25", ColourMode::trueColour, {25, 80}, true},
        RoundTripCase{"Sixteen60x20", ColourMode::sixteen, {20, 60}, true},
        RoundTripCase{"TrueColour60x20", ColourMode::trueColour, {20, 60}, true},
        RoundTripCase{"Sixteen30x100", ColourMode::sixteen, {30, 100}, true},
        RoundTripCase{"Sixteen80x25AutoWrapOn", ColourMode::sixteen, {25, 80}, false},
        RoundTripCase{"TrueColour60x20AutoWrapOn", ColourMode::trueColour, {20, 60}, false},
        // vt100: no ECH, no bce. Blanks are written and rows redrawn instead.
        RoundTripCase{
            "Sixteen80x25Vt100", ColourMode::sixteen, {25, 80}, true, {false, false, true, false}},
        RoundTripCase{"TrueColour80x25EchWithoutBce",
                      ColourMode::trueColour,
                      {25, 80},
                      true,
                      {true, false, true, false}},
        RoundTripCase{"Sixteen30x100NoEraseNoRegions",
                      ColourMode::sixteen,
                      {30, 100},
                      true,
                      {false, false, false, false}}),
    [](const testing::TestParamInfo<RoundTripCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace meriskad::test
