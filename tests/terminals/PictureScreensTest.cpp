// The real binary showing its console as pictures, in kitty (kitty graphics) and in xterm
// as a VT340 (sixel), photographed and held pixel by pixel to the console's own frame
// drawn in the VGA font and scaled as the program lays it out; then every way out of the
// run, after which the terminal must show the last frame in characters and no picture.
//
// A few checks run with the other tests; MERISKAD_PICTURE_MATRIX=full (see
// scripts/picture-matrix.sh) runs every corpus piece in both terminals and at two sizes.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "art/Sauce.hpp"
#include "export/CellPicture.hpp"
#include "export/PictureFont.hpp"
#include "graphics/PixelLayout.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/terminals/ExpectedScreens.hpp"
#include "tests/terminals/RealTerminals.hpp"
#include "tests/terminals/TestPieces.hpp"

namespace meriskad::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The largest corpus pieces take longer than this to replay as pictures even on the fast
// clock: the matrix gives them MERISKAD_PICTURE_SECONDS.
std::chrono::milliseconds screenLimit() {
  const char* seconds = std::getenv("MERISKAD_PICTURE_SECONDS");
  return std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 30);
}
// The share of a picture's pixels that must be exactly the colour the console means.
constexpr double kLeastEqual = 0.999;

std::string fromEnvironment(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

XServer& display() {
  static XServer server;
  return server;
}

const Cp437Glyphs& glyphs() {
  static const Cp437Glyphs loaded = loadPictureGlyphs(std::nullopt);
  return loaded;
}

enum class Flow { finalScreen, menus };

struct Check {
  std::string terminal;  // a TerminalKind's name: kitty or xterm-sixel
  std::string piece;
  TerminalSize size{25, 80};
  Flow flow = Flow::finalScreen;

  std::string graphics() const { return terminal == "kitty" ? "kitty" : "sixel"; }
  std::string name() const {
    std::string n = terminal + "_" + fs::path(piece).stem().string() + "_" +
                    std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                    (flow == Flow::menus ? "_menus" : "");
    for (char& c : n)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
  }
};

void PrintTo(const Check& check, std::ostream* out) {
  *out << check.name();
}

// The console's pixels as the program means them: its cells in the VGA font, 8 pixels a
// cell, the text cursor as the cell's last two rows in its ink.
struct ConsolePixels {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Sixel gives its colours in whole percents, so VGA's 0xAA and 0x55 arrive as 0xAB and
// 0x54: the nearest a sixel terminal can show is what is wanted of it.
Rgb inSixelPercents(Rgb colour) {
  const auto channel = [](std::uint8_t c) {
    const int percent = (c * 100 + 127) / 255;
    return static_cast<std::uint8_t>((percent * 255 + 50) / 100);
  };
  return {channel(colour.r), channel(colour.g), channel(colour.b)};
}

// The cells as wide as the piece's SAUCE record asks: 9 pixels for its letter spacing.
CellSpacing spacingOf(const std::string& piece) {
  std::ifstream in(piece, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const SauceScan scan = findSauce(bytes);
  return scan.record && scan.record->letterSpacing() == LetterSpacing::ninePixels
             ? CellSpacing::nineDots
             : CellSpacing::fontWidth;
}

ConsolePixels consolePixels(const ExpectedScreen& screen, bool sixel,
                            CellSpacing spacing = CellSpacing::fontWidth) {
  std::vector<std::span<const Cell>> rows;
  for (int row = 1; row <= kScreenRows; ++row)
    rows.push_back(screen.cells.row(row));
  const CellPicture picture(CellGrid(screen.cells.columns(), std::move(rows)), glyphs(), spacing);
  ConsolePixels out{picture.width(), picture.height(), {}};
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width()));
  for (int y = 0; y < picture.height(); ++y) {
    picture.drawRow(y, row);
    for (const std::uint8_t colour : row)
      out.pixels.push_back(sixel ? inSixelPercents(screen.colours.rgb(colour))
                                 : screen.colours.rgb(colour));
  }
  if (screen.cursor) {
    const Position at = *screen.cursor;
    Rgb ink = screen.colours.rgb(screen.cells.at(at).foreground);
    if (sixel) ink = inSixelPercents(ink);
    const int w = picture.cellWidth(), h = picture.cellHeight();
    for (int y = at.row * h - 2; y < at.row * h; ++y)
      for (int x = (at.column - 1) * w; x < at.column * w; ++x)
        out.pixels[static_cast<std::size_t>(y * out.width + x)] = ink;
  }
  return out;
}

struct PixelVerdict {
  long compared = 0;
  long equal = 0;
  std::string differences;  // the cells where pixels differ, the worst first
  bool matches() const {
    return compared > 0 &&
           static_cast<double>(equal) >= kLeastEqual * static_cast<double>(compared);
  }
  std::string describe() const {
    std::ostringstream out;
    out << equal << " of " << compared << " pixels equal";
    if (compared > 0)
      out << " (" << 100.0 * static_cast<double>(equal) / static_cast<double>(compared) << "%)";
    return out.str() + differences;
  }
};

// The photograph held to the console's pixels where the layout puts them, cell by console
// cell; the cells whose pixels differ are named with the colours wanted and seen.
PixelVerdict judgePixels(const RgbPicture& photo, const ConsolePixels& want,
                         const PixelLayout& layout) {
  PixelVerdict verdict;
  if (layout.width == 0 || layout.left + layout.width > photo.width ||
      layout.top + layout.height > photo.height) {
    verdict.differences = ": the picture of " + std::to_string(layout.width) + "x" +
                          std::to_string(layout.height) + " at " + std::to_string(layout.left) +
                          "," + std::to_string(layout.top) + " is not inside the window of " +
                          std::to_string(photo.width) + "x" + std::to_string(photo.height);
    return verdict;
  }
  const int cellWidth = want.width / 80, cellHeight = 16;
  struct Bad {
    int count = 0;
    Rgb wanted, seen;
  };
  std::map<std::pair<int, int>, Bad> bad;
  for (int y = 0; y < layout.height; ++y)
    for (int x = 0; x < layout.width; ++x) {
      const int sx = layout.sourceColumn(x), sy = layout.sourceRow(y);
      const Rgb wanted = want.at(sx, sy), seen = photo.at(layout.left + x, layout.top + y);
      ++verdict.compared;
      if (wanted == seen) {
        ++verdict.equal;
        continue;
      }
      Bad& b = bad[{sy / cellHeight + 1, sx / cellWidth + 1}];
      if (b.count++ == 0) b = {1, wanted, seen};
    }
  std::vector<std::pair<std::pair<int, int>, Bad>> worst(bad.begin(), bad.end());
  std::sort(worst.begin(), worst.end(),
            [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
  if (!worst.empty()) verdict.differences = "; " + std::to_string(worst.size()) + " cells differ:";
  for (std::size_t i = 0; i < worst.size() && i < 8; ++i)
    verdict.differences += "\n  row " + std::to_string(worst[i].first.first) + " column " +
                           std::to_string(worst[i].first.second) + ": " +
                           std::to_string(worst[i].second.count) + " pixels, e.g. wanted " +
                           hex(worst[i].second.wanted) + " seen " + hex(worst[i].second.seen);
  return verdict;
}

// The program's layout for the window as photographed: its cells as the terminal counts
// them, `cell` pixels each; sixel keeps the last row free.
PixelLayout layoutIn(const RgbPicture& photo, const ConsolePixels& want, Position cell,
                     bool sixel) {
  TerminalPixels terminal{photo.width / cell.column, photo.height / cell.row, cell.column,
                          cell.row};
  // What xterm answers as a VT340's largest sixel picture.
  if (sixel) terminal.largestWidth = 800, terminal.largestHeight = 480;
  return layoutFor(want.width, want.height, false, terminal, sixel ? 1 : 0);
}

// Polls until the window shows `want` or the limit passes: the last verdict.
PixelVerdict awaitPixels(RealTerminal& terminal, const ConsolePixels& want, Position cell,
                         bool sixel, std::chrono::milliseconds limit = screenLimit()) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    PixelVerdict verdict;
    if (const auto photo = terminal.photograph())
      verdict = judgePixels(*photo, want, layoutIn(*photo, want, cell, sixel));
    else
      verdict.differences = ": no photograph";
    if (verdict.matches() || std::chrono::steady_clock::now() >= deadline) return verdict;
    std::this_thread::sleep_for(150ms);
  }
}

void keepPicture(RealTerminal& terminal, const std::string& name, const std::string& what) {
  const std::string folder = fromEnvironment("MERISKAD_TERMINALS_PICTURES", "");
  if (folder.empty()) return;
  fs::create_directories(folder);
  terminal.savePicture(folder + "/" + name + "-" + what + ".png");
}

struct LoadFolder {
  TempDirectory folder;
  LoadFolder() {
    folder.write("harbour-a.ans", "A\r\n");
    folder.write("harbour-b.ans", "B\r\n");
  }
};

// A run of the real binary in a terminal, its process id written where the test finds it,
// so that signals can be sent to it as a shell would.
struct PictureRun {
  TempDirectory scratch;
  std::unique_ptr<RealTerminal> terminal;
  Position cell;  // a terminal cell's pixels: column is the width, row the height

  // `jobControl`: the run is a job of a shell with job control, as at a prompt, so that
  // Ctrl+Z stops it (a process group without such a shell above it is orphaned, and the
  // system drops its stop signals); 2 s after it stops, the shell's fg brings it back.
  PictureRun(const TerminalKind& kind, TerminalSize size, const std::vector<std::string>& arguments,
             std::string& whyNot, bool jobControl = false) {
    const std::string run = "sh -c 'echo $$ > " + (scratch.path() / "pid").string() +
                            "; exec \"$0\" \"$@\"' \"$0\" \"$@\"";
    std::vector<std::string> wrapped{
        "-c",
        jobControl
            ? "set -m; " + run + "; s=$?; if [ $s -eq 148 ]; then sleep 2; fg; s=$?; fi; exit $s"
            : run,
        fromEnvironment("MERISKAD_TERMINALS_FAST_BINARY", MERISKAD_FAST_BINARY)};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    const TerminalCommand command{"bash", wrapped, {}, scratch.path() / "status"};
    terminal = kind.start(kind, display(), size, command, whyNot);
    if (!terminal) return;
    if (const auto photo = terminal->photograph())
      cell = {photo->height / size.rows, photo->width / size.columns};
  }

  pid_t pid() const {
    std::ifstream in(scratch.path() / "pid");
    pid_t p = -1;
    in >> p;
    return p;
  }

  // The run's exit status once the shell has it, -1 when it did not come.
  int exitStatus() const {
    const fs::path file = scratch.path() / "status";
    std::error_code ignored;
    for (int tries = 0; tries < 100; ++tries) {
      if (fs::exists(file) && fs::file_size(file, ignored) > 0) break;
      std::this_thread::sleep_for(50ms);
    }
    std::ifstream in(file);
    int status = -1;
    in >> status;
    return status;
  }

  // No picture of `shown` left in the window: the run gave the terminal back. (What the
  // characters then show depends on the shell: a stop leaves the cursor below the last
  // row, so the frame scrolls up by a row, and sh prints "Terminated".)
  void expectPicturesGone(const ConsolePixels& shown) {
    // The characters of the same frame share about two thirds of its pixels.
    constexpr double kMostOfPicture = 0.9;
    PixelVerdict verdict;
    for (int tries = 0; tries < 50; ++tries) {
      const auto photo = terminal->photograph();
      ASSERT_TRUE(photo.has_value());
      verdict = judgePixels(*photo, shown, layoutIn(*photo, shown, cell, false));
      if (static_cast<double>(verdict.equal) <
          kMostOfPicture * static_cast<double>(verdict.compared))
        return;
      std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "still shown: " << verdict.describe();
  }

  // The terminal as the run left it: `text` in characters with no picture over it, then
  // the shell's probe where the cursor was left.
  void expectLeftClean(const ExpectedScreen& text, ColourChoice colours) {
    const ScreenVerdict left = awaitScreen(*terminal, text, colours, 10s);
    EXPECT_TRUE(left.matches()) << "as the run left it: " << left.describe();
    if (!text.cursor) return;
    exitStatus();
    terminal->type("\r");
    ScreenVerdict after;
    for (int tries = 0; tries < 50 && !after.matches(); ++tries) {
      std::this_thread::sleep_for(100ms);
      after = terminal->judgeProbe(*text.cursor);
    }
    EXPECT_TRUE(after.matches()) << "the terminal after the run: " << after.describe();
  }
};

// The arguments both the real run and the program's own picture of it take; the real run
// adds --graphics.
std::vector<std::string> viewerArguments(const std::string& piece) {
  return {"--no-title", "--pace=1", "--colors=truecolor", piece};
}

std::vector<std::string> withGraphics(std::vector<std::string> arguments,
                                      const std::string& graphics) {
  arguments.insert(arguments.begin(), "--graphics=" + graphics);
  return arguments;
}

// The screens at the waits for keys, one for each string of keys; the pauses between are
// too short to photograph reliably.
std::vector<ExpectedScreen> waitsOf(const ExpectedRun& run) {
  std::vector<ExpectedScreen> waits;
  for (const ExpectedStop& stop : run.stops)
    if (stop.keys) waits.push_back(stop.screen);
  return waits;
}

class PictureScreens : public ::testing::TestWithParam<Check> {};

TEST_P(PictureScreens, ShowTheConsolePixelForPixel) {
  const Check& check = GetParam();
  const TerminalKind* kind = terminalKind(check.terminal);
  ASSERT_NE(kind, nullptr) << check.terminal;
  if (!fs::exists(check.piece)) GTEST_SKIP() << "no " << check.piece;

  LoadFolder load;
  ViewerRun run{viewerArguments(check.piece), {25, 80}, {}};
  const std::string folder = load.folder.path().string() + "/";
  if (check.flow == Flow::menus)
    // The info box, the load prompt with a Tab list, the prompt cleared, an empty answer
    // replaying the art, and the goodbye from its end menu.
    run.keys = {"I", " ", "L", folder + "har\t\t", "\x1b", "\r", "\x1b"};
  else
    run.keys = {"\x1b"};
  // The pictures show the whole console at any size; the characters left at the end fill
  // the terminal's own.
  const ExpectedRun pictured = expectedRun(run);
  ASSERT_EQ(pictured.failure, "");
  run.size = check.size;
  const ExpectedRun left = expectedRun(run);
  ASSERT_EQ(left.failure, "");

  std::string whyNot;
  PictureRun real(*kind, check.size, withGraphics(run.arguments, check.graphics()), whyNot);
  if (!real.terminal) GTEST_SKIP() << check.terminal << " cannot start here: " << whyNot;

  const std::vector<ExpectedScreen> waits = waitsOf(pictured);
  ASSERT_EQ(waits.size(), run.keys.size());
  for (std::size_t i = 0; i < run.keys.size(); ++i) {
    const PixelVerdict verdict =
        awaitPixels(*real.terminal,
                    consolePixels(waits[i], check.graphics() == "sixel", spacingOf(check.piece)),
                    real.cell, check.graphics() == "sixel");
    std::cout << check.name() << " wait " << i + 1 << ": " << verdict.describe() << "\n";
    EXPECT_TRUE(verdict.matches()) << "before keys " << i + 1 << ": " << verdict.describe();
    keepPicture(*real.terminal, check.name(), "wait" + std::to_string(i + 1));
    if (!verdict.matches()) return;
    real.terminal->type(run.keys[i]);
  }
  real.expectLeftClean(left.last, left.colours);
  keepPicture(*real.terminal, check.name(), "goodbye");
  EXPECT_EQ(real.exitStatus(), left.exitStatus);
}

std::string sample() {
  return samplePiece();
}

// Every way out of a run in kitty leaves the last frame in characters and no picture over
// it; a suspend takes the pictures away and fg brings them back, and a larger window
// shows them at its own scale.
enum class WayOut { ctrlC, sigterm, suspend, resize };

std::string wayOutName(const ::testing::TestParamInfo<WayOut>& info) {
  constexpr std::array<const char*, 4> names = {"CtrlC", "Sigterm", "Suspend", "Resize"};
  return names[static_cast<std::size_t>(info.param)];
}

class PictureWaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(PictureWaysOut, LeaveTheTerminalClean) {
  const TerminalKind* kind = terminalKind("kitty");
  ASSERT_NE(kind, nullptr);
  ViewerRun run{viewerArguments(sample()), {25, 80}, {"\x1b"}};
  const ExpectedRun expected = expectedRun(run);
  ASSERT_EQ(expected.failure, "");
  std::string whyNot;
  PictureRun real(*kind, run.size, withGraphics(run.arguments, "kitty"), whyNot,
                  GetParam() == WayOut::suspend);
  if (!real.terminal) GTEST_SKIP() << "kitty cannot start here: " << whyNot;
  const ConsolePixels endMenu = consolePixels(waitsOf(expected).at(0), false);
  PixelVerdict shown = awaitPixels(*real.terminal, endMenu, real.cell, false);
  ASSERT_TRUE(shown.matches()) << "the end menu: " << shown.describe();
  const pid_t pid = real.pid();
  ASSERT_GT(pid, 0);
  const std::string name = "kitty_ways_out_" + std::to_string(static_cast<int>(GetParam()));
  switch (GetParam()) {
    case WayOut::ctrlC:
      // As the terminal's Ctrl+C does, to the program alone: the shell of the harness
      // would end with it.
      ASSERT_EQ(kill(pid, SIGINT), 0);
      EXPECT_EQ(real.exitStatus(), 0);
      real.expectPicturesGone(endMenu);
      keepPicture(*real.terminal, name, "left");
      break;
    case WayOut::sigterm:
      ASSERT_EQ(kill(pid, SIGTERM), 0);
      EXPECT_EQ(real.exitStatus(), 128 + SIGTERM);
      real.expectPicturesGone(endMenu);
      keepPicture(*real.terminal, name, "left");
      break;
    case WayOut::suspend: {
      real.terminal->type("\x1a");
      // Stopped, the run has given the terminal back: no picture is left. The shell's fg
      // brings it back.
      real.expectPicturesGone(endMenu);
      keepPicture(*real.terminal, name, "suspended");
      shown = awaitPixels(*real.terminal, endMenu, real.cell, false);
      EXPECT_TRUE(shown.matches()) << "after fg: " << shown.describe();
      real.terminal->type("\x1b");
      real.expectLeftClean(expected.last, expected.colours);
      break;
    }
    case WayOut::resize: {
      const int width = 140 * real.cell.column, height = 45 * real.cell.row;
      ASSERT_TRUE(real.terminal->resizeWindow(width, height));
      shown = awaitPixels(*real.terminal, endMenu, real.cell, false);
      keepPicture(*real.terminal, name, "resized");
      EXPECT_TRUE(shown.matches()) << "at the new size: " << shown.describe();
      if (const auto photo = real.terminal->photograph()) {
        EXPECT_GT(layoutIn(*photo, endMenu, real.cell, false).width, endMenu.width)
            << "not at a larger scale";
      }
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureWaysOut,
                         ::testing::Values(WayOut::ctrlC, WayOut::sigterm, WayOut::suspend,
                                           WayOut::resize),
                         wayOutName);

std::vector<Check> everyRunChecks() {
  return {{"kitty", sample()}, {"xterm-sixel", sample()}};
}

std::vector<Check> fullMatrix() {
  const std::vector<std::string> pieces = sampleAndCorpusPieces();
  std::vector<Check> checks;
  for (const char* terminal : {"kitty", "xterm-sixel"}) {
    for (const std::string& piece : pieces)
      checks.push_back({terminal, piece});
    // Large enough for twice the console's size.
    checks.push_back({terminal, sample(), {50, 150}});
    checks.push_back({terminal, sample(), {25, 80}, Flow::menus});
  }
  return checks;
}

std::vector<Check> checks() {
  return fromEnvironment("MERISKAD_PICTURE_MATRIX", "") == "full" ? fullMatrix() : everyRunChecks();
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureScreens, ::testing::ValuesIn(checks()),
                         [](const auto& test) { return test.param.name(); });

}  // namespace
}  // namespace meriskad::testing
