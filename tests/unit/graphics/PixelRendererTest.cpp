#include "graphics/PixelRenderer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "export/CellGrid.hpp"
#include "export/CellPicture.hpp"
#include "export/PsfFont.hpp"
#include "tests/support/FontFixtures.hpp"
#include "tests/support/PixelTerminal.hpp"

namespace meriskad {
namespace {

using testing::PixelTerminal;

const Cp437Glyphs& stripeGlyphs() {
  static const std::string bytes = testing::cp437StripeFont();
  static const PsfFont font =
      PsfFont::parse({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  static const Cp437Glyphs glyphs(font);
  return glyphs;
}

// What a terminal shows of a colour: sixel says colours in percent, which loses a little.
Rgb asShown(Rgb colour, GraphicsProtocol protocol) {
  if (protocol == GraphicsProtocol::kitty) return colour;
  const auto trip = [](std::uint8_t c) {
    return static_cast<std::uint8_t>(((c * 100 + 127) / 255 * 255 + 50) / 100);
  };
  return Rgb{trip(colour.r), trip(colour.g), trip(colour.b)};
}

// Every pixel of the terminal's picture is the console pixel the layout maps it to, as
// --png draws the same cells, with the VGA's underline in the cursor's cell when given.
void expectShows(const PixelTerminal& terminal, const PixelRenderer& renderer,
                 const ScreenCells& cells, GraphicsProtocol protocol, PixelStyle style,
                 std::optional<Position> cursor = std::nullopt) {
  std::vector<std::span<const Cell>> rows;
  for (int row = 1; row <= kScreenRows; ++row)
    rows.push_back(cells.row(row));
  const CellPicture picture(CellGrid(cells.columns(), rows), stripeGlyphs(), style.spacing);
  const PixelLayout& layout = renderer.layout();
  ASSERT_EQ(layout.consoleWidth, picture.width());
  ASSERT_GT(layout.width, 0);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width()));
  const ColourTable vga;
  int wrong = 0;
  const int cellWidth = picture.cellWidth(), cellHeight = picture.cellHeight();
  for (int y = 0; y < layout.height; ++y) {
    const int consoleY = layout.sourceRow(y);
    picture.drawRow(consoleY, row);
    for (int x = 0; x < layout.width; ++x) {
      const int consoleX = layout.sourceColumn(x);
      std::uint8_t colour = row[static_cast<std::size_t>(consoleX)];
      if (cursor && consoleY / cellHeight + 1 == cursor->row &&
          consoleY % cellHeight >= cellHeight - 2 && consoleX / cellWidth + 1 == cursor->column)
        colour = cells.at(*cursor).foreground;
      const Rgb want = asShown(vga.rgb(colour), protocol);
      if (!(terminal.pixel(layout.left + x, layout.top + y) == want) && ++wrong < 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
}

ScreenCells colourful() {
  ScreenCells cells;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= cells.columns(); ++column)
      cells.at(row, column) = Cell{static_cast<std::uint8_t>((row * 7 + column * 3) % 256),
                                   static_cast<std::uint8_t>((row + column) % 16),
                                   static_cast<std::uint8_t>(column / 10 % 8)};
  return cells;
}

struct Case {
  GraphicsProtocol protocol;
  TerminalPixels terminal;
  PixelStyle style;
  const char* name;
  int steps = 20;           // characters drawn one at a time
  bool kittyFrames = true;  // else each change an image of its own, 64 at most
};

// Rows 1..bottom of `cells` moved up by `count` (down by -count), the rows uncovered
// filled with a row unlike any before, as a scroll brings in new art.
void shiftRows(ScreenCells& cells, int bottom, int count, std::uint8_t fill) {
  const ScreenCells before = cells;
  for (int row = 1; row <= bottom; ++row) {
    const int from = row + count;
    for (int column = 1; column <= cells.columns(); ++column)
      cells.at(row, column) =
          from >= 1 && from <= bottom
              ? before.at(from, column)
              : Cell{static_cast<std::uint8_t>(fill + column), static_cast<std::uint8_t>(fill % 16),
                     static_cast<std::uint8_t>(column % 8)};
  }
}

class PixelRendering : public ::testing::TestWithParam<Case> {};

TEST_P(PixelRendering, TheFirstFrameAndEveryChangeShowTheConsoleExactly) {
  const Case& c = GetParam();
  PixelRenderer renderer(c.protocol, stripeGlyphs(), c.style, c.terminal, c.kittyFrames);
  PixelTerminal terminal(c.terminal);
  ScreenCells cells = colourful();
  std::string out = renderer.enterSequence();
  renderer.render(cells, {1, 1}, false, out);
  terminal.feed(out);
  expectShows(terminal, renderer, cells, c.protocol, c.style);

  // A character at a time, as a replay draws, then a whole row at once.
  for (int step = 0; step < c.steps; ++step) {
    cells.at(step % 25 + 1, step * 7 % 80 + 1) =
        Cell{static_cast<std::uint8_t>(step), static_cast<std::uint8_t>(step % 16), 1};
    out.clear();
    renderer.render(cells, {1, 1}, false, out);
    ASSERT_FALSE(out.empty());
    terminal.feed(out);
  }
  for (int column = 1; column <= 80; ++column)
    cells.at(25, column) = Cell{'=', 14, 1};
  out.clear();
  renderer.render(cells, {1, 1}, false, out);
  terminal.feed(out);
  expectShows(terminal, renderer, cells, c.protocol, c.style);

  // Scrolls: the whole screen as art running off the bottom, rows 1-24 over a fixed row 25
  // as the load prompt's, down as the end menu's window going back, a page at once, and a
  // scroll with a character drawn in the same frame.
  struct Scroll {
    int bottom, count;
  };
  for (const Scroll scroll : {Scroll{25, 1}, Scroll{25, 2}, Scroll{24, 1}, Scroll{24, -1},
                              Scroll{24, -3}, Scroll{24, 23}, Scroll{25, 1}}) {
    shiftRows(cells, scroll.bottom, scroll.count, static_cast<std::uint8_t>(scroll.count * 40));
    cells.at(3, 70) = Cell{'*', 12, 2};
    out.clear();
    renderer.render(cells, {1, 1}, false, out);
    terminal.feed(out);
    SCOPED_TRACE("scroll of rows 1-" + std::to_string(scroll.bottom) + " by " +
                 std::to_string(scroll.count));
    expectShows(terminal, renderer, cells, c.protocol, c.style);
  }
  if (c.protocol == GraphicsProtocol::kitty && c.kittyFrames) {
    // One picture, edited in place, and its spare frame.
    EXPECT_EQ(terminal.kittyImages(), 1u);
  } else if (c.protocol == GraphicsProtocol::kitty) {
    EXPECT_LE(terminal.kittyImages(), 65u) << "patches are folded into a new picture";
    EXPECT_EQ(terminal.kittyFrames(), terminal.kittyImages()) << "no frames asked for";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, PixelRendering,
    ::testing::Values(
        // kitty's own cells: 800x500 pixels fit the 640x400 console once.
        Case{GraphicsProtocol::kitty, {80, 25, 10, 20}, {}, "kittyOnce", 80},
        // The console's own cells: the picture fills the window from its corner.
        Case{GraphicsProtocol::kitty, {80, 25, 8, 16}, {}, "kittyExact"},
        // A terminal that shows whole images only: patches, and past 64 a new picture.
        Case{GraphicsProtocol::kitty, {80, 25, 10, 20}, {}, "kittyWholeImages", 80, false},
        // A large window: twice, centred.
        Case{GraphicsProtocol::kitty, {160, 50, 9, 18}, {}, "kittyTwice"},
        Case{GraphicsProtocol::kitty,
             {100, 40, 10, 20},
             {CellSpacing::nineDots, true},
             "kittyNineAspect"},
        // Smaller than the console: nearest pixels.
        Case{GraphicsProtocol::kitty, {60, 20, 7, 14}, {}, "kittySmall"},
        Case{GraphicsProtocol::sixel, {80, 25, 10, 20}, {}, "sixelOnce"},
        Case{
            GraphicsProtocol::sixel, {132, 50, 9, 17}, {CellSpacing::nineDots, false}, "sixelNine"},
        Case{GraphicsProtocol::sixel, {90, 30, 8, 15}, {{}, true}, "sixelAspect"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(PixelRenderer, AnUnchangedFrameSendsNothingAndOneCellSendsASmallPatch) {
  const TerminalPixels terminal{80, 25, 10, 20};
  PixelRenderer renderer(GraphicsProtocol::kitty, stripeGlyphs(), {}, terminal);
  ScreenCells cells = colourful();
  std::string out;
  renderer.render(cells, {1, 1}, false, out);
  out.clear();
  renderer.render(cells, {1, 1}, false, out);
  EXPECT_TRUE(out.empty());
  cells.at(10, 10).glyph = 'X';
  renderer.render(cells, {1, 1}, false, out);
  EXPECT_LT(out.size(), 400u);
}

TEST(PixelRenderer, KittyMovesAScrolledPictureInsideItselfAndSendsOnlyTheNewRow) {
  const TerminalPixels terminal{80, 25, 10, 20};
  PixelRenderer renderer(GraphicsProtocol::kitty, stripeGlyphs(), {}, terminal);
  PixelTerminal screen(terminal);
  ScreenCells cells = colourful();
  std::string out;
  renderer.render(cells, {1, 1}, false, out);
  screen.feed(out);
  const std::size_t whole = out.size();
  for (int scroll = 0; scroll < 3; ++scroll) {
    shiftRows(cells, 25, 1, 0);
    for (int column = 1; column <= 80; ++column)
      cells.at(25, column) = Cell{' ', 7, 0};
    out.clear();
    renderer.render(cells, {1, 1}, false, out);
    screen.feed(out);
    EXPECT_LT(out.size(), 700u) << "against " << whole << " for the whole picture";
  }
  expectShows(screen, renderer, cells, GraphicsProtocol::kitty, {});
  EXPECT_EQ(screen.kittyImages(), 1u);
  EXPECT_EQ(screen.kittyFrames(), 2u);
}

// Cells the picture already shows elsewhere are copied inside it, at a whole scale, from
// cells that show exactly what they hold; otherwise their pixels are sent.
TEST(PixelRenderer, KittyCopiesCellsItAlreadyShowsFromCellsThatShowThemExactly) {
  struct CopyCase {
    const char* name;
    TerminalPixels terminal;
    bool cursorOnTheTwin;  // the only other cell like the new one has the cursor's underline
    bool copied;
  };
  for (const CopyCase& c : {CopyCase{"once", {80, 25, 10, 20}, false, true},
                            CopyCase{"twice", {170, 52, 8, 16}, false, true},
                            CopyCase{"under the cursor", {80, 25, 10, 20}, true, false},
                            CopyCase{"not a whole scale", {60, 20, 7, 14}, false, false}}) {
    SCOPED_TRACE(c.name);
    PixelRenderer renderer(GraphicsProtocol::kitty, stripeGlyphs(), {}, c.terminal);
    PixelTerminal screen(c.terminal);
    ScreenCells cells = colourful();  // no two cells alike in a row of a run of three
    const Position cursor = c.cursorOnTheTwin ? Position{5, 20} : Position{25, 80};
    std::string out;
    renderer.render(cells, cursor, true, out);
    screen.feed(out);
    // Three cells of row 12 become what row 5 shows at columns 20-22.
    for (int k = 0; k < 3; ++k)
      cells.at(12, 40 + k) = cells.at(5, 20 + k);
    out.clear();
    renderer.render(cells, cursor, true, out);
    screen.feed(out);
    EXPECT_EQ(out.find("a=f,") == std::string::npos, c.copied) << out.substr(0, 80);
    EXPECT_EQ(out.find("a=c,") != std::string::npos, c.copied);
    expectShows(screen, renderer, cells, GraphicsProtocol::kitty, {}, cursor);
  }
}

// The search for cells to copy looks through each row a block of cells at a time: a run
// is found wherever it starts, at a block's first or last cell or in a row's short tail.
TEST(PixelRenderer, KittyFindsTheCellsToCopyWhereverTheyStandInTheirRow) {
  const TerminalPixels terminal{80, 25, 10, 20};
  for (const Position twin : {Position{1, 1}, Position{1, 8}, Position{1, 9}, Position{7, 72},
                              Position{7, 73}, Position{25, 78}}) {
    SCOPED_TRACE("row " + std::to_string(twin.row) + ", column " + std::to_string(twin.column));
    PixelRenderer renderer(GraphicsProtocol::kitty, stripeGlyphs(), {}, terminal);
    PixelTerminal screen(terminal);
    ScreenCells cells = colourful();  // no two cells alike in a row of a run of three
    std::string out;
    renderer.render(cells, {1, 1}, false, out);
    screen.feed(out);
    for (int k = 0; k < 3; ++k)
      cells.at(12, 40 + k) = cells.at(twin.row, twin.column + k);
    out.clear();
    renderer.render(cells, {1, 1}, false, out);
    screen.feed(out);
    EXPECT_EQ(out.find("a=f,"), std::string::npos) << out.substr(0, 80);
    EXPECT_NE(out.find("a=c,"), std::string::npos);
    expectShows(screen, renderer, cells, GraphicsProtocol::kitty, {});
  }
}

// A frame that changes no cell still shows the cursor's underline going and coming back.
TEST(PixelRenderer, TheCursorHiddenAndShownAgainOverUnchangedCells) {
  const TerminalPixels terminal{80, 25, 8, 16};
  PixelRenderer renderer(GraphicsProtocol::kitty, stripeGlyphs(), {}, terminal);
  PixelTerminal screen(terminal);
  const ScreenCells cells = colourful();
  std::string out;
  for (const bool visible : {true, false, true}) {
    SCOPED_TRACE(visible ? "shown" : "hidden");
    out.clear();
    renderer.render(cells, {24, 11}, visible, out);
    screen.feed(out);
    EXPECT_FALSE(out.empty());
    expectShows(screen, renderer, cells, GraphicsProtocol::kitty, {},
                visible ? std::optional<Position>({24, 11}) : std::nullopt);
  }
}

TEST(PixelRenderer, TheCursorsUnderlineScrollsAwayWithItsRow) {
  // The load prompt: the cursor on row 24 and newLine scrolling rows 1-24 under it.
  const TerminalPixels terminal{80, 25, 8, 16};
  for (const GraphicsProtocol protocol : {GraphicsProtocol::kitty, GraphicsProtocol::sixel}) {
    PixelRenderer renderer(protocol, stripeGlyphs(), {}, terminal);
    PixelTerminal screen(terminal);
    ScreenCells cells = colourful();
    std::string out;
    renderer.render(cells, {24, 30}, true, out);
    screen.feed(out);
    expectShows(screen, renderer, cells, protocol, {}, Position{24, 30});
    for (const Position cursor : {Position{24, 1}, Position{24, 1}, Position{23, 5}}) {
      shiftRows(cells, 24, 1, 9);
      out.clear();
      renderer.render(cells, cursor, true, out);
      screen.feed(out);
      expectShows(screen, renderer, cells, protocol, {}, cursor);
    }
    // Scrolled back down with the cursor hidden, as the end menu's window moves.
    shiftRows(cells, 24, -2, 5);
    out.clear();
    renderer.render(cells, {23, 5}, false, out);
    screen.feed(out);
    expectShows(screen, renderer, cells, protocol, {});
  }
}

TEST(PixelRenderer, TheVisibleCursorIsTheVgaUnderlineAndGoesWithTheCell) {
  const TerminalPixels terminal{80, 25, 8, 16};
  PixelRenderer renderer(GraphicsProtocol::kitty, stripeGlyphs(), {}, terminal);
  PixelTerminal screen(terminal);
  ScreenCells cells;  // blank, grey on black
  std::string out;
  renderer.render(cells, {24, 11}, true, out);
  screen.feed(out);
  const PixelLayout& layout = renderer.layout();
  const Rgb grey = ColourTable{}.rgb(7), black{0, 0, 0};
  // Cell (24, 11): console pixels x 80..87, y 368..383; the underline is its last two rows.
  EXPECT_EQ(screen.pixel(layout.left + 83, layout.top + 383), grey);
  EXPECT_EQ(screen.pixel(layout.left + 83, layout.top + 381), black);
  out.clear();
  renderer.render(cells, {24, 12}, true, out);
  screen.feed(out);
  EXPECT_EQ(screen.pixel(layout.left + 83, layout.top + 383), black);
  EXPECT_EQ(screen.pixel(layout.left + 91, layout.top + 383), grey);
}

TEST(PixelRenderer, LeavingTakesEveryKittyImageAway) {
  const TerminalPixels terminal{80, 25, 10, 20};
  PixelRenderer renderer(GraphicsProtocol::kitty, stripeGlyphs(), {}, terminal);
  PixelTerminal screen(terminal);
  std::string out;
  renderer.render(colourful(), {1, 1}, false, out);
  screen.feed(out);
  ASSERT_EQ(screen.kittyImages(), 1u);
  screen.feed(renderer.leaveSequence());
  EXPECT_EQ(screen.kittyImages(), 0u);
}

TEST(PixelLayout, TakesTheLargestWholeScaleThatFitsAndCentresIt) {
  const PixelLayout twice = layoutFor(640, 400, false, {170, 50, 8, 17});
  EXPECT_EQ(twice.width, 1280);
  EXPECT_EQ(twice.height, 800);
  EXPECT_EQ(twice.left, (1360 - 1280) / 2);
  EXPECT_EQ(twice.top, (850 - 800) / 2);
  const PixelLayout stretched = layoutFor(640, 400, true, {80, 25, 10, 20});
  EXPECT_EQ(stretched.height, 480);
  EXPECT_EQ(stretched.width, 640);
  const PixelLayout none = layoutFor(640, 400, false, {80, 25, 0, 0});
  EXPECT_EQ(none.width, 0);
  // The reserved row counts against the room: 24 rows of 17 are 408 pixels.
  EXPECT_EQ(layoutFor(640, 400, false, {80, 25, 8, 17}, 1).height, 400);
}

TEST(PixelLayout, StaysWithinTheLargestPictureTheTerminalShows) {
  // xterm's VT340 on 150x50 cells of 9x18: room for twice the console, pictures to 800x480.
  const PixelLayout once = layoutFor(640, 400, false, {150, 50, 9, 18, 800, 480}, 1);
  EXPECT_EQ(once.width, 640);
  EXPECT_EQ(once.height, 400);
  EXPECT_EQ(once.left, (1350 - 640) / 2);
  EXPECT_EQ(once.top, (882 - 400) / 2);
  // Below the console's size: the largest that fits inside the limit and its edge cells.
  const PixelLayout smaller = layoutFor(640, 400, false, {150, 50, 9, 18, 500, 480}, 1);
  EXPECT_EQ(smaller.width, 500 - 18);
  // A limit of the window's own size (xterm's answer in a small window) leaves the room as it is.
  EXPECT_EQ(layoutFor(720, 400, false, {80, 25, 9, 18, 720, 450}, 1).width, 720);
  // The sixel limit is not kitty's.
  PixelRenderer kitty(GraphicsProtocol::kitty, stripeGlyphs(), {}, {150, 50, 9, 18, 800, 480});
  std::string out;
  kitty.render(ScreenCells{}, {1, 1}, false, out);
  EXPECT_EQ(kitty.layout().width, 1280);
}

}  // namespace
}  // namespace meriskad
