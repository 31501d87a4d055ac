// --colors=palette through whole runs: the terminal's 16 palette entries are set to the
// VGA's colours when the viewer takes the screen, again when it resumes, and put back
// as the very last bytes of every way out; the signal handlers hold the same reset.

#include <gtest/gtest.h>

#include <string>

#include "app/Viewer.hpp"
#include "console/Console.hpp"
#include "tests/support/PaletteBytes.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedPlatform;

constexpr std::string_view kSetPalette = "\x1b]4;0;";
const std::string kResetPalette = testing::oscPaletteReset();

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

struct PaletteRun {
  const char* name;
  void (*script)(SimulatedPlatform&);
};

void PrintTo(const PaletteRun& run, std::ostream* out) {
  *out << run.name;
}

class PaletteFlow : public ::testing::TestWithParam<PaletteRun> {};

TEST_P(PaletteFlow, IsSetAtTheStartAndPutBackLast) {
  ::meriskad::testing::TempDirectory dir;
  Options options;
  options.names = {dir.write("art.ans", "\x1b[1;33mart\x1b[0m\r\n" + std::string(400, '.'))};
  options.colours = ColourChoice::palette;
  SimulatedPlatform platform;
  GetParam().script(platform);
  {
    Console console(platform, ColourChoice::palette);
    EXPECT_EQ(runViewer(options, console), 0);
  }
  const std::string& out = platform.output();
  ASSERT_NE(out.find(kSetPalette), std::string::npos);
  // Set before the title's first frame, so nothing is drawn in the terminal's own colours.
  EXPECT_LT(out.find(kSetPalette), out.find("\x1b[2J"));
  EXPECT_TRUE(out.ends_with(kResetPalette)) << GetParam().name;
  EXPECT_EQ(occurrences(out, kResetPalette), 1u);
  EXPECT_EQ(platform.closingBytes(), kResetPalette);
  EXPECT_EQ(platform.modesRestored(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, PaletteFlow,
    ::testing::Values(PaletteRun{"goodbye",
                                 [](SimulatedPlatform& p) {
                                   p.typeWhenIdle(" ");     // the title's key wait
                                   p.typeWhenIdle("\x1b");  // the end menu: quit
                                 }},
                      PaletteRun{"ctrlC",
                                 [](SimulatedPlatform& p) {
                                   p.typeAt(20s, " ");
                                   p.signalAt(21s, SimulatedPlatform::Signal::interrupt);
                                   p.typeWhenIdle("x");  // the key that carries out the stop
                                 }},
                      PaletteRun{"terminate",
                                 [](SimulatedPlatform& p) {
                                   p.typeAt(20s, " ");
                                   p.signalAt(21s, SimulatedPlatform::Signal::terminate);
                                 }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A suspend gives the terminal back, palette and all (PosixPlatform's handler sends the
// closing bytes); the resume sets the palette again before the screen is drawn again.
TEST(PaletteFlow, IsSetAgainOnResume) {
  ::meriskad::testing::TempDirectory dir;
  Options options;
  options.names = {dir.write("art.ans", std::string(400, '.'))};
  options.showTitle = false;
  SimulatedPlatform platform;
  platform.signalAt(1s, SimulatedPlatform::Signal::resume);
  platform.typeWhenIdle("\x1b");
  {
    Console console(platform, ColourChoice::palette);
    EXPECT_EQ(runViewer(options, console), 0);
  }
  const std::string& out = platform.output();
  EXPECT_EQ(occurrences(out, kSetPalette), 2u);
  const std::size_t again = out.find(kSetPalette, out.find(kSetPalette) + 1);
  EXPECT_NE(out.find("\x1b[2J", again), std::string::npos);  // the repaint after it
  EXPECT_TRUE(out.ends_with(kResetPalette));
}

// Without --colors=palette the palette is never touched, and nothing is left for the
// signal handlers to put back.
TEST(PaletteFlow, OtherwiseLeftAlone) {
  ::meriskad::testing::TempDirectory dir;
  SimulatedPlatform platform;
  platform.typeWhenIdle(" ");
  platform.typeWhenIdle("\x1b");
  EXPECT_EQ(runViewer(dir.write("art.ans", "art\r\n"), platform), 0);
  EXPECT_EQ(platform.output().find("\x1b]"), std::string::npos);
  EXPECT_EQ(platform.closingBytes(), "");
}

// The terminal's profile decides the sequences: the Linux console's own where it says so.
TEST(PaletteFlow, TheLinuxConsoleTakesItsOwnSequences) {
  ::meriskad::testing::TempDirectory dir;
  Options options;
  options.names = {dir.write("art.ans", "art\r\n")};
  options.colours = ColourChoice::palette;
  options.showTitle = false;
  SimulatedPlatform platform;
  TerminalProfile linuxConsole;
  linuxConsole.linuxConsole = true;
  platform.setTerminalProfile(linuxConsole);
  platform.typeWhenIdle("\x1b");
  EXPECT_EQ(runViewer(options, platform), 0);
  EXPECT_NE(platform.output().find("\x1b]P0000000"), std::string::npos);
  EXPECT_EQ(platform.output().find(kSetPalette), std::string::npos);
  EXPECT_TRUE(platform.output().ends_with("\x1b]R"));
}

}  // namespace
}  // namespace meriskad
