// A file's own colours: exact on a terminal of 24-bit colour, the nearest of the PC's 16
// on one of 16; and the VGA's colours unchanged for everything else.

#include <gtest/gtest.h>

#include "console/ColourTable.hpp"
#include "console/Console.hpp"
#include "console/Renderer.hpp"
#include "formats/ImageReaders.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/unit/formats/FormatFixtures.hpp"

namespace meriskad {
namespace {

using namespace fixtures;

constexpr Rgb kOrange{0xFF, 0x80, 0x00};
constexpr Rgb kNearWhite{0xF0, 0xF4, 0xF8};

TEST(ColourTable, TellsTheNearestVgaColourOfEachEntry) {
  std::vector<Rgb> colours(kVgaPalette.begin(), kVgaPalette.end());
  colours[1] = kNearWhite;
  colours.push_back(Rgb{0x10, 0x10, 0xA0});  // 16: a dark blue
  const ColourTable table(colours);
  EXPECT_FALSE(table.isVga());
  EXPECT_EQ(table.rgb(1), kNearWhite);
  EXPECT_EQ(table.nearestVga(1), 15);
  EXPECT_EQ(table.nearestVga(16), 1);
  EXPECT_EQ(table.nearestVga(4), 4);
  EXPECT_TRUE(ColourTable{}.isVga());
  EXPECT_TRUE(ColourTable(std::vector<Rgb>(kVgaPalette.begin(), kVgaPalette.end())).isVga());
  static_assert(ColourTable{}.nearestVga(14) == 14);
}

// One cell of colour 1 on 0, rendered with `colours`.
std::string renderedWith(ColourMode mode, const ColourTable& colours) {
  Renderer renderer(mode);
  renderer.setColours(colours);
  ScreenCells screen;
  screen.fill(Cell{' ', 7, 0, false});
  screen.at(1, 1) = Cell{'x', 1, 16, false};
  std::string out;
  renderer.render(screen, {1, 1}, false, out);
  return out;
}

TEST(RendererColours, OwnColoursGoOutExactInTrueColourAndAsTheNearestInSixteen) {
  std::vector<Rgb> colours(kVgaPalette.begin(), kVgaPalette.end());
  colours[1] = kOrange;
  colours.push_back(kNearWhite);
  const ColourTable table(colours);
  const std::string exact = renderedWith(ColourMode::trueColour, table);
  EXPECT_NE(exact.find("38;2;255;128;0"), std::string::npos) << exact;
  EXPECT_NE(exact.find("48;2;240;244;248"), std::string::npos) << exact;
  const std::string nearest = renderedWith(ColourMode::sixteen, table);
  // Orange is as near brown as light red, and brown comes first; near-white is white.
  EXPECT_NE(nearest.find("33;107mx"), std::string::npos) << nearest;
  EXPECT_EQ(nearest.find("38;2"), std::string::npos);
}

// In 16 colours only the rows that changed are looked up again: a cell changed in a later
// frame, and every cell after a new table, must still come out as its nearest PC colour.
TEST(RendererColours, LaterFramesAndANewTableKeepTheNearestColours) {
  std::vector<Rgb> colours(kVgaPalette.begin(), kVgaPalette.end());
  colours[2] = kNearWhite;  // nearest white (97)
  colours[5] = kOrange;     // nearest brown (33)
  Renderer renderer(ColourMode::sixteen);
  renderer.setColours(ColourTable(colours));
  ScreenCells screen;
  screen.at(1, 1) = Cell{'a', 2, 0, false};
  std::string out;
  renderer.render(screen, {1, 1}, false, out);
  EXPECT_NE(out.find("97;40ma"), std::string::npos) << out;
  out.clear();
  screen.at(20, 5) = Cell{'b', 5, 0, false};
  renderer.render(screen, {1, 1}, false, out);
  EXPECT_NE(out.find("33mb"), std::string::npos) << out;
  out.clear();
  colours[2] = Rgb{0xA0, 0x00, 0x00};  // now nearest red (31)
  renderer.setColours(ColourTable(colours));
  renderer.render(screen, {1, 1}, false, out);
  EXPECT_NE(out.find("31;40ma"), std::string::npos) << out;
  EXPECT_NE(out.find("33mb"), std::string::npos) << out;
}

TEST(RendererColours, TheVgaTableSendsWhatTheRendererAlwaysSent) {
  Renderer plain(ColourMode::trueColour);
  ScreenCells screen;
  screen.at(3, 7) = Cell{'q', 6, 1, false};
  std::string before, after;
  plain.render(screen, {1, 1}, false, before);
  Renderer withTable(ColourMode::trueColour);
  withTable.setColours(ColourTable{});
  withTable.render(screen, {1, 1}, false, after);
  EXPECT_EQ(before, after);
  EXPECT_NE(before.find("38;2;170;85;0"), std::string::npos);  // brown
}

// The whole way: an XBin's palette and a TundraDraw file's 24-bit colours reach the
// terminal exactly; the goodbye is in the VGA's colours again.
TEST(PictureColours, ReachTheTerminalExactlyAndLeaveWithTheReplay) {
  std::vector<Rgb> palette(kVgaPalette.begin(), kVgaPalette.end());
  palette[4] = Rgb{0x40, 0x80, 0xC0};  // 6-bit exact: 16, 32, 48
  const TextImage xbin =
      readXBin(xbinFile(RawPicture{1, {{'#', 0x04}}}, XBinOptions::plain().withPalette(palette)));
  TundraWriter tnd;
  tnd.both('T', kOrange, Rgb{0x12, 0x34, 0x56});
  const TextImage tundra = readTundraDraw(tnd.bytes, 80);
  struct Case {
    const TextImage& picture;
    std::string exact;
  };
  for (const Case& c : {Case{xbin, "38;2;65;130;195"}, Case{tundra, "38;2;255;128;0"},
                        Case{tundra, "48;2;18;52;86"}}) {
    testing::SimulatedPlatform platform;
    platform.setTrueColour(true);
    Console console(platform);
    PaceValue pace(PaceValue::kFastest);
    platform.typeWhenIdle("\x1b");
    ASSERT_EQ(replayPicture(console, c.picture, pace), PassOutcome::completed);
    EXPECT_NE(platform.output().find(c.exact), std::string::npos) << c.exact;
  }
  // After a quit the goodbye is in the VGA's colours: in 16 colours the XBin's colour 4
  // shows as light blue (94), the VGA's as red (31).
  RawPicture many{80, std::vector<RawCell>(800, {'#', 0x04})};
  const TextImage ownRed = readXBin(xbinFile(many, XBinOptions::plain().withPalette(palette)));
  testing::SimulatedPlatform platform;
  Console console(platform);
  PaceValue pace(PaceValue::kFastest);
  platform.type("\x1b");
  ASSERT_EQ(replayPicture(console, ownRed, pace), PassOutcome::quit);
  EXPECT_NE(platform.output().find("94m#"), std::string::npos);
  const std::size_t goodbyeStart = platform.output().size();
  console.setColour(4, 0);
  console.writeText("bye");
  const std::string goodbye = platform.output().substr(goodbyeStart);
  EXPECT_NE(goodbye.find("31"), std::string::npos) << goodbye;
  EXPECT_EQ(goodbye.find("94"), std::string::npos) << goodbye;
}

}  // namespace
}  // namespace meriskad
