// Art of the other formats through the real binary: an XBin picture with a palette of its
// own, shown exactly in 24-bit colour and as the nearest PC colours in 16; a UTF-8 file
// drawn in its code page 437 glyphs.

#include <gtest/gtest.h>

#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/unit/formats/FormatFixtures.hpp"

namespace meriskad::e2e {
namespace {

using namespace fixtures;

// Two rows of "XB" in colour 1 on 4, the palette's 1 an orange and its 4 a teal.
std::string paletteXBin() {
  std::vector<Rgb> palette(kVgaPalette.begin(), kVgaPalette.end());
  palette[1] = Rgb{0xFC, 0x80, 0x00};
  palette[4] = Rgb{0x00, 0x80, 0x80};
  RawPicture picture{2, {{'X', 0x41}, {'B', 0x41}, {'X', 0x41}, {'B', 0x41}}};
  return xbinFile(picture, XBinOptions::plain().withPalette(palette).packed());
}

bool showsPicture(const ViewerSession& session) {
  return session.showsAt(1, 1, "XB") && session.showsAt(2, 1, "XB") &&
         session.showsAt(25, 8, "[A] Again");
}

TEST(FormatsE2E, AnXBinShowsItsOwnPaletteExactlyInTrueColourAndNearestInSixteen) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  const std::string name = dir.write("palette.xb", paletteXBin());
  for (const bool trueColour : {true, false}) {
    ViewerOptions options;
    options.trueColour = trueColour;
    options.arguments = {"--no-title", name};
    ViewerSession session(options);
    ASSERT_TRUE(session.waitFor([&] { return showsPicture(session); })) << session.dump();
    const test::TermColour ink = session.screen().cellForeground(2, 2);
    const test::TermColour paper = session.screen().cellBackground(2, 2);
    if (trueColour) {
      ASSERT_EQ(ink.kind, test::TermColour::Kind::rgb);
      // 6-bit palette values, spread over 0-255 as a VGA DAC shows them.
      EXPECT_EQ(ink.rgb, (Rgb{0xFF, 0x82, 0x00}));
      EXPECT_EQ(paper.rgb, (Rgb{0x00, 0x82, 0x82}));
    } else {
      EXPECT_EQ(ink.pcColour(), 6);    // orange is nearest brown
      EXPECT_EQ(paper.pcColour(), 3);  // teal is nearest cyan
    }
    session.send("\x1b");
    expectTerminalGivenBack(session, session.waitExit(10s));
  }
}

TEST(FormatsE2E, Utf8ArtIsDrawnInItsGlyphs) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  const std::string name = dir.write("utf8.nfo", "\x1b[H╔══╗ █▓▒░ 中\r\n");
  ViewerOptions options;
  options.arguments = {"--no-title", name};
  ViewerSession session(options);
  ASSERT_TRUE(session.waitFor([&] { return session.showsAt(1, 1, "╔══╗ █▓▒░ ?"); }))
      << session.dump();
  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit(10s));
}

}  // namespace
}  // namespace meriskad::e2e
