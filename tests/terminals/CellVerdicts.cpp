/*
 * Judges a terminal's screen against expected cells and collects the cells that differ, each with
 * a text for the failure message. Both full-screen judges first turn a cell into the ink and
 * ground the terminal should show. The photograph judge then sorts the cell's pixels into ground,
 * ink, blend and other and applies percentage limits, while the report judge compares colours and
 * text exactly. The probe judge needs no expected screen, only the terminal's own colours. Rows
 * and columns count from 1 throughout.
 */
#include "tests/terminals/CellVerdicts.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "console/CellAppearance.hpp"
#include "console/Cp437.hpp"

namespace meriskad::testing {
namespace {

constexpr std::uint8_t kFullBlock = 0xDB;

// Antialiased fonts blend ink into the background at a glyph's edges: a pixel counts
// as a colour only when it is that colour or nearly.
bool near(Rgb a, Rgb b) {
  // The differences of the three channels are summed, so 16 off in each still passes and 17 does
  // not.
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 48;
}

// What an antialiased glyph's edge shows: a mix of its ink and its background.
bool blendOf(Rgb seen, Rgb ink, Rgb ground) {
  const int dr = ink.r - ground.r, dg = ink.g - ground.g, db = ink.b - ground.b;
  const int length = dr * dr + dg * dg + db * db;
  // Ink and ground of one colour leave no line to project onto, and the division below would be by
  // zero.
  if (length == 0) return false;
  const int pr = seen.r - ground.r, pg = seen.g - ground.g, pb = seen.b - ground.b;
  // t is how far along the line from ground (0) to ink (1) the seen colour falls; what remains
  // after it is the distance off that line, at most 24.
  const double t = static_cast<double>(pr * dr + pg * dg + pb * db) / length;
  if (t < 0 || t > 1) return false;
  const double er = pr - t * dr, eg = pg - t * dg, eb = pb - t * db;
  return er * er + eg * eg + eb * eb <= 24.0 * 24.0;
}

// VTE draws the shades itself, each as one flat colour: its share of ink over the
// background (a quarter, a half, three quarters), where a font stipples the two.
std::optional<Rgb> flatShade(std::uint8_t glyph, Rgb ink, Rgb ground) {
  if (glyph < 0xB0 || glyph > 0xB2) return std::nullopt;
  const int quarters = glyph - 0xB0 + 1;
  const auto mix = [quarters](std::uint8_t i, std::uint8_t g) {
    // Adding 2 before dividing by 4 rounds to the nearest: ink 255 over ground 170 at one quarter
    // gives (255 + 510 + 2) / 4 = 191.
    return static_cast<std::uint8_t>((i * quarters + g * (4 - quarters) + 2) / 4);
  };
  return Rgb{mix(ink.r, ground.r), mix(ink.g, ground.g), mix(ink.b, ground.b)};
}

// Tighter than near() because a flat shade can lie close to its ground: #bf5515 is only 42 from
// #aa5500. With a limit of 48, plain background would count as the shade and a blank cell would
// pass for it.
bool veryNear(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 12;
}

struct CellColours {
  Rgb ink;
  Rgb ground;
  bool inkShows;
};

// Ink and ground are compared as the terminal shows them, not as colour numbers, so a glyph in two
// colours that come out alike is judged as a blank.
CellColours wantedColours(const Cell& cell, const ExpectedScreen& expected, ColourChoice choice,
                          const TerminalColours& terminal) {
  const Rgb ink = shownRgb(cell.foreground, expected.colours, choice, terminal);
  const Rgb ground = shownRgb(cell.background, expected.colours, choice, terminal);
  return {ink, ground, !showsBackgroundOnly(cell) && !(ink == ground)};
}

bool isCursor(const ExpectedScreen& expected, int row, int column) {
  return expected.cursor && expected.cursor->row == row && expected.cursor->column == column;
}

std::string describeCell(const Cell& cell) {
  return "glyph " + std::to_string(cell.glyph) + " colours " + std::to_string(cell.foreground) +
         "/" + std::to_string(cell.background) + (cell.blink ? " blink" : "");
}

}  // namespace

std::string hex(Rgb colour) {
  // Room for the #, six digits and the terminating null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

std::string ScreenVerdict::describe(std::size_t shown) const {
  std::string text =
      std::to_string(mismatches.size()) + " of " + std::to_string(cellsCompared) + " cells differ";
  for (std::size_t i = 0; i < mismatches.size() && i < shown; ++i)
    text += "\n  row " + std::to_string(mismatches[i].at.row) + " column " +
            std::to_string(mismatches[i].at.column) + ": " + mismatches[i].what;
  return text;
}

// Each cell's pixels are counted by kind, then the counts are held to the limit for a blank, a
// full block or another glyph.
ScreenVerdict judgePicture(const RgbPicture& picture, const CellGeometry& g,
                           const ExpectedScreen& expected, ColourChoice choice,
                           const TerminalColours& terminal) {
  ScreenVerdict verdict;
  for (int row = 1; row <= expected.rows; ++row) {
    for (int column = 1; column <= expected.columns; ++column) {
      const int x0 = g.left + (column - 1) * g.width, y0 = g.top + (row - 1) * g.height;
      // Such a cell is a mismatch but is not added to cellsCompared, so a window too small for the
      // screen can't match.
      if (x0 + g.width > picture.width || y0 + g.height > picture.height) {
        verdict.mismatches.push_back({{row, column}, "outside the window"});
        continue;
      }
      // The cursor is drawn over this cell, so its pixels say nothing sure about the glyph. The
      // test comes after the bounds check, so a cursor cell outside the window is still reported.
      if (isCursor(expected, row, column)) continue;
      const Cell& cell = expected.cells.at(row, column);
      const CellColours want = wantedColours(cell, expected, choice, terminal);
      int ground = 0, ink = 0, blend = 0, other = 0;
      std::map<std::uint32_t, int> counts;
      const std::optional<Rgb> shade =
          want.inkShows ? flatShade(cell.glyph, want.ink, want.ground) : std::nullopt;
      // Some fonts' glyphs reach a pixel into the next cell sideways: but for a full
      // block, whose edges are the point, the cell's outer columns are left out.
      const int margin = cell.glyph == kFullBlock ? 0 : 1;
      for (int y = y0; y < y0 + g.height; ++y)
        for (int x = x0 + margin; x < x0 + g.width - margin; ++x) {
          const Rgb seen = picture.at(x, y);
          ++counts[(std::uint32_t{seen.r} << 16) | (std::uint32_t{seen.g} << 8) | seen.b];
          // The shade must be tried before the ground: a light shade's flat colour may also be
          // near the ground, and its pixels would then leave the cell without any ink or blend.
          if (shade && veryNear(seen, *shade)) {
            ++blend;
          } else if (near(seen, want.ground)) {
            ++ground;
          } else if (want.inkShows && near(seen, want.ink)) {
            ++ink;
          } else if (want.inkShows && blendOf(seen, want.ink, want.ground)) {
            ++blend;
          } else {
            ++other;
          }
        }
      ++verdict.cellsCompared;
      // The same pixels the loop visited: a 10 by 19 cell with a margin of 1 has 8 * 19 = 152.
      const int pixels = (g.width - 2 * margin) * g.height;
      std::string fault;
      if (!want.inkShows) {
        // Of 152 pixels at least 148 must be ground, which leaves 4 for strays.
        if (ground * 100 < pixels * 97) fault = "a blank of " + hex(want.ground);
      } else if (cell.glyph == kFullBlock && !cell.blink) {
        // A full block hides its cell's background on a VGA screen: no stripe of it either.
        if (ink * 100 < pixels * 97) fault = "a full block of " + hex(want.ink) + " alone";
      } else if ((ink + blend == 0 && !cell.blink) || other * 100 > pixels * 5) {
        fault = "ink " + hex(want.ink) + " on " + hex(want.ground);
      }
      if (fault.empty()) continue;
      // The commonest exact colour goes into the message, unpacked from the 24-bit key.
      const auto most = std::max_element(counts.begin(), counts.end(),
                                         [](auto& a, auto& b) { return a.second < b.second; });
      const Rgb mostly{static_cast<std::uint8_t>(most->first >> 16),
                       static_cast<std::uint8_t>(most->first >> 8),
                       static_cast<std::uint8_t>(most->first)};
      verdict.mismatches.push_back(
          {{row, column},
           "cell " + describeCell(cell) + ": wanted " + fault + ", seen mostly " + hex(mostly) +
               " (" + std::to_string(ground) + " ground, " + std::to_string(ink) + " ink, " +
               std::to_string(blend) + " blended, " + std::to_string(other) + " other pixels)"});
    }
  }
  return verdict;
}

ScreenVerdict judgeProbePicture(const RgbPicture& picture, const CellGeometry& g, Position at,
                                int columns, const TerminalColours& terminal) {
  ScreenVerdict verdict;
  // The whole percentage of a cell's pixels near the colour, rounded down. A cell outside the
  // window gives 0 and so fails whatever is expected of it.
  const auto share = [&](int column, Rgb colour) {
    const int x0 = g.left + (column - 1) * g.width, y0 = g.top + (at.row - 1) * g.height;
    if (x0 + g.width > picture.width || y0 + g.height > picture.height) return 0;
    int count = 0;
    for (int y = y0; y < y0 + g.height; ++y)
      for (int x = x0; x < x0 + g.width; ++x)
        count += near(picture.at(x, y), colour) ? 1 : 0;
    return count * 100 / (g.width * g.height);
  };
  const auto expect = [&](int column, Rgb colour, int percent, const std::string& what) {
    // Columns past the terminal's width are neither compared nor reported.
    if (column > columns) return;
    ++verdict.cellsCompared;
    if (share(column, colour) < percent)
      verdict.mismatches.push_back({{at.row, column}, what + " " + hex(colour)});
  };
  // Half is enough here, since the bracket's own ink takes some of the cell.
  expect(at.column, terminal.background, 50, "the default background");
  // Two blanks for each colour: i = 0 and 1 show colour 0, i = 30 and 31 colour 15, which puts the
  // closing bracket 33 columns after the opening one.
  for (int i = 0; i < 32; ++i)
    expect(at.column + 1 + i, terminal.ansi[static_cast<std::size_t>(i / 2)], 97,
           "colour " + std::to_string(i / 2) + " of the terminal's own");
  expect(at.column + 33, terminal.background, 50, "the default background");
  return verdict;
}

// Colours must be equal here, with no tolerance, as no font blends them. The checks run ground,
// ink, glyph, and a cell reports only the first that fails.
ScreenVerdict judgeReport(const ReportedScreen& reported, const ExpectedScreen& expected,
                          ColourChoice choice, const TerminalColours& terminal) {
  ScreenVerdict verdict;
  // Stands in for cells the report leaves out. Its colours are the defaults, which are never
  // accepted where a colour is checked, so a short report yields mismatches.
  const ReportedCell blank{};
  for (int row = 1; row <= expected.rows; ++row) {
    for (int column = 1; column <= expected.columns; ++column) {
      const auto r = static_cast<std::size_t>(row - 1), c = static_cast<std::size_t>(column - 1);
      const ReportedCell& seen =
          r < reported.size() && c < reported[r].size() ? reported[r][c] : blank;
      const Cell& cell = expected.cells.at(row, column);
      const CellColours want = wantedColours(cell, expected, choice, terminal);
      ++verdict.cellsCompared;
      // Glyph 0 looks like a blank and is expected as a space.
      const std::string glyph(cell.glyph == 0 ? std::string_view(" ") : cp437ToUtf8(cell.glyph));
      std::string fault;
      // A full block hides its background, whatever the cell says it is.
      const bool groundHidden = cell.glyph == kFullBlock && !cell.blink && want.inkShows;
      // A default colour fails even if its RGB value would agree, because the cell was not given
      // the colour asked for.
      if (!groundHidden && (seen.defaultGround || !(seen.ground == want.ground)))
        fault = "background " + hex(want.ground) + ", seen " +
                (seen.defaultGround ? std::string("the default") : hex(seen.ground));
      else if (want.inkShows && (seen.defaultInk || !(seen.ink == want.ink)))
        fault = "ink " + hex(want.ink) + ", seen " +
                (seen.defaultInk ? std::string("the default") : hex(seen.ink));
      else if (seen.text != glyph)
        fault = "glyph " + glyph + ", seen " + seen.text;
      if (!fault.empty()) verdict.mismatches.push_back({{row, column}, fault});
    }
  }
  return verdict;
}

}  // namespace meriskad::testing
