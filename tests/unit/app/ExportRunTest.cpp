// The export runs on real files: the text on standard output, the picture through the
// font it finds, what they say when the art, the font or the output fails them.

#include "app/ExportRun.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/FontFixtures.hpp"
#include "tests/support/PngImage.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using testing::TempDirectory;

struct Outcome {
  int status;
  std::string out;
  std::string errors;
};

Outcome run(const ExportRequest& request) {
  std::ostringstream out, errors;
  const int status = runExports(request, out, errors);
  return {status, out.str(), errors.str()};
}

// A font directory with the stripe font under the default font's name.
std::filesystem::path fontDirectory(const TempDirectory& dir) {
  std::filesystem::create_directory(dir.path() / "fonts");
  dir.write("fonts/Uni2-VGA16.psf.gz", testing::gzipped(testing::cp437StripeFont()));
  return dir.path() / "fonts";
}

TEST(ExportRun, DumpWritesThePictureAsText) {
  TempDirectory dir;
  ExportRequest request;
  request.artName = dir.write("a.ans", "\x1b[31mred\x1b[0m\r\n\r\nthird\r\n");
  request.dump = DumpColours::none;
  const Outcome plain = run(request);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "red\n\nthird\n");
  EXPECT_EQ(plain.errors, "");

  request.dump = DumpColours::sixteen;
  const std::string coloured = run(request).out;
  EXPECT_EQ(coloured.substr(0, coloured.find('\n')), "\x1b[0;31;40mred\x1b[0m");
}

TEST(ExportRun, ArtThatCannotBeReadIsAFailureNamedSafely) {
  TempDirectory dir;
  ExportRequest request;
  request.artName = (dir.path() / "no\x1b]0;owned\x07.ans").string();
  request.dump = DumpColours::none;
  const Outcome result = run(request);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.errors.find("meriskad: cannot read '"), std::string::npos);
  EXPECT_NE(result.errors.find("no\\x1B]0;owned\\x07.ans'"), std::string::npos) << result.errors;
  EXPECT_EQ(result.errors.find('\x1b'), std::string::npos);
}

TEST(ExportRun, PictureOfEightOrNineDotCells) {
  TempDirectory dir;
  testing::SauceFields nineDots;
  nineDots.flags = 0x04;  // letter spacing: 9 pixels
  const std::string art = "\x1b[H\x1b[44m\xc4\xc4\r\n\x1b[0mtwo\r\n";
  for (const auto& [sauce, width] :
       {std::pair<std::string, int>{"", 640}, {"\x1a" + testing::sauceBlock(nineDots), 720}}) {
    SCOPED_TRACE(width);
    ExportRequest request;
    request.artName = dir.write("art.ans", art + sauce);
    request.pngFile = dir.path() / "art.png";
    request.fontDirectory = fontDirectory(dir);
    const Outcome result = run(request);
    ASSERT_EQ(result.status, 0) << result.errors;
    // The default fallback font is not in the directory: the gaps it would fill are none
    // that this picture uses.
    EXPECT_EQ(result.errors, "");
    const auto png = testing::PngImage::read(*request.pngFile);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), width);
    EXPECT_EQ(png->height(), 2 * 16);
    EXPECT_EQ(png->at(width - 1, 0), kVgaPalette[0]);  // past the blue cells: black
    // Nine dots: the ninth column of ─ repeats its eighth, as a VGA card draws it.
    if (width == 720) {
      for (int y = 0; y < 16; ++y)
        EXPECT_EQ(png->at(8, y), png->at(7, y)) << y;
    }
    const bool ink = (testing::stripeRow(0xC4, 5) & 1) != 0;
    EXPECT_EQ(png->at(7, 5), ink ? kVgaPalette[7] : kVgaPalette[1]);
  }
}

TEST(ExportRun, FontFailuresAndMissingGlyphs) {
  TempDirectory dir;
  ExportRequest request;
  request.artName = dir.write("art.ans", "\x1b[Hab\xdb");
  request.pngFile = dir.path() / "art.png";

  request.fontDirectory = dir.path() / "nowhere";
  Outcome result = run(request);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("Uni2-VGA16.psf.gz"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("install console-setup-linux"), std::string::npos);

  request.fontFile = dir.write("bad.psf", "not a font");
  result = run(request);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("bad.psf: not a PSF font"), std::string::npos) << result.errors;

  // A font with 'a' alone: the picture is drawn, and the glyphs it lacks are named.
  request.fontFile =
      dir.write("tiny.psf", testing::psf2Font(8, 16,
                                              {testing::FixtureGlyph{{0xFF}, {U'a'}, {}},
                                               testing::FixtureGlyph{{}, {U' '}, {}}}));
  result = run(request);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors,
            "meriskad: no glyph for b (U+0062), █ (U+2588): drawn as the font's "
            "replacement\n");
  EXPECT_TRUE(testing::PngImage::read(*request.pngFile));
}

TEST(ExportRun, AnOutputThatCannotBeWrittenIsAFailure) {
  TempDirectory dir;
  ExportRequest request;
  request.artName = dir.write("art.ans", "art");
  request.fontDirectory = fontDirectory(dir);
  request.pngFile = dir.path() / "missing-folder" / "art.png";
  Outcome result = run(request);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("art.png: No such file or directory"), std::string::npos)
      << result.errors;

  request.pngFile = "/dev/full";
  result = run(request);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("/dev/full"), std::string::npos) << result.errors;

  request.pngFile.reset();
  request.castFile = "/dev/full";
  result = run(request);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("/dev/full"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace meriskad
