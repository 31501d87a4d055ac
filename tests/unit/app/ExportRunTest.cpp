// The export runs on real files, from the command line on: the text on standard output,
// the picture through the font it finds, and what they say when the art, the font or
// an output fails them.

#include "app/ExportRun.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/CommandLine.hpp"
#include "art/ArtInfo.hpp"
#include "art/ArtLoader.hpp"
#include "console/ColourTable.hpp"
#include "formats/ImageReaders.hpp"
#include "tests/support/FontFixtures.hpp"
#include "tests/support/GifImage.hpp"
#include "tests/support/Json.hpp"
#include "tests/support/PackBuilder.hpp"
#include "tests/support/PngImage.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/unit/formats/FormatFixtures.hpp"

namespace meriskad {
namespace {

using testing::TempDirectory;
namespace fs = std::filesystem;

// Status, standard output and error text of one run are kept apart, so a test can check that a
// complaint never lands among the exported bytes.
struct Outcome {
  int status;
  std::string out;
  std::string errors;
};

// Takes the words the whole way a user's command would go: parsed, checked to be a run that only
// exports when no terminal shows the output, then exported into two string streams. The checks are
// EXPECTs, so a command line that fails them is still run and the test reports its outcome too.
Outcome run(const std::vector<std::string>& words, const ExportSettings& settings = {}) {
  const CommandLine line = parseCommandLine(words);
  EXPECT_EQ(line.request, CommandLine::Request::view) << line.error;
  EXPECT_TRUE(onlyExports(line.options, false));
  std::ostringstream out, errors;
  const int status = runExports(line.options, out, errors, settings);
  return {status, out.str(), errors.str()};
}

// A font directory holding the stripe font under the default font's name.
ExportSettings stripeFont(const TempDirectory& dir) {
  // Only the default font is put here, with no fallback font beside it. The `false` returned with
  // the folder makes `--colors=auto` mean 16 colours; `true` would mean 24-bit.
  std::filesystem::create_directory(dir.path() / "fonts");
  dir.write("fonts/Uni2-VGA16.psf.gz", testing::gzipped(testing::cp437StripeFont()));
  return {dir.path() / "fonts", false};
}

// The second argument says whether a terminal is there to show the art. `--dump`, `--png` and a
// recording to standard output leave nothing to view even then, while `--cast` to a file is an
// export only without a terminal. Plain viewing is never one.
TEST(ExportRun, WhichRunsOnlyExport) {
  const auto exportsOnly = [](std::vector<std::string> words, bool terminal) {
    return onlyExports(parseCommandLine(words).options, terminal);
  };
  EXPECT_TRUE(exportsOnly({"--dump", "a"}, true));
  EXPECT_TRUE(exportsOnly({"--png=x.png", "a"}, true));
  EXPECT_TRUE(exportsOnly({"--cast=x.cast", "a"}, false));
  EXPECT_FALSE(exportsOnly({"--cast=x.cast", "a"}, true));  // viewed, and recorded as it goes
  EXPECT_TRUE(exportsOnly({"--cast=-", "a"}, true));
  EXPECT_FALSE(exportsOnly({"a"}, false));
}

TEST(ExportRun, OptionsThatGoWithAnother) {
  for (const auto& [words, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--plain", "a"}, "option '--plain' goes with '--dump'"},
           {{"--font=f.psf", "a"}, "option '--font' goes with '--png'"},
           {{"--png=", "a"}, "invalid value '' for '--png' (a file name)"},
           {{"--cast"}, "option '--cast' needs a value"},
           {{"--dump", "--png=-", "a"}, "only one of '--dump', '--png=-', '--gif=-' and"},
           {{"--png=-", "--cast=-", "a"}, "only one of '--dump', '--png=-', '--gif=-' and"},
           {{"--gif=-", "--dump", "a"}, "only one of '--dump', '--png=-', '--gif=-' and"},
           {{"--speed=2", "--png=x.png", "a"}, "option '--speed' goes with '--gif'"},
           {{"--gif=x.gif", "--speed=0", "a"}, "invalid value '0' for '--speed'"},
           {{"--gif=x.gif", "--speed=1e3", "a"}, "invalid value '1e3' for '--speed'"},
           {{"--gif=x.gif", "--scale=17", "a"}, "invalid value '17' for '--scale' (1 to 16)"},
           {{"--png=x.png", "-j0", "a"}, "invalid value '0' for '--jobs' (1 to 1024)"}}) {
    const CommandLine line = parseCommandLine(words);
    EXPECT_EQ(line.request, CommandLine::Request::usageError) << words[0];
    EXPECT_EQ(line.error.substr(0, error.size()), error) << line.error;
  }
}

TEST(ExportRun, DumpWritesThePictureAsText) {
  TempDirectory dir;
  const std::string art = dir.write("a.ans", "\x1b[31mred\x1b[0m\r\n\r\nthird\r\n");
  const Outcome plain = run({"--dump", "--plain", art});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "red\n\nthird\n");
  EXPECT_EQ(plain.errors, "");

  // With colours a row is the picture's whole width, its blanks on black sent as black.
  const std::string blanks(kScreenColumns - 3, ' ');
  const std::string sixteen = run({"--dump", "--colors=16", art}).out;
  EXPECT_EQ(sixteen.substr(0, sixteen.find('\n')), "\x1b[0;31;40mred\x1b[37m" + blanks + "\x1b[0m");
  const std::string rgb = run({"--dump", "--colors=truecolor", art}).out;
  EXPECT_EQ(rgb.substr(0, rgb.find('\n')),
            "\x1b[0;38;2;170;0;0;48;2;0;0;0mred\x1b[38;2;170;170;170m" + blanks + "\x1b[0m");
  // --colors=auto follows the terminal's profile, as the viewer does.
  ExportSettings onTrueColour;
  onTrueColour.terminal.trueColour = true;
  EXPECT_EQ(run({"--dump", art}, onTrueColour).out, rgb);
  EXPECT_EQ(run({"--dump", art}, ExportSettings{}).out, sixteen);
}

TEST(ExportRun, DumpTakesTheArtsIceColours) {
  TempDirectory dir;
  testing::SauceFields ice;
  // This SAUCE flag bit asks for iCE colours, where the blink attribute selects a bright
  // background instead.
  ice.flags = 0x01;
  // SGR 5 with 44 is blink on blue. Under iCE colours it becomes background 4 + 8 = 12, light
  // blue, which is the 85, 85, 255 looked for below. The SAUCE block follows the end-of-file byte
  // 0x1A.
  const std::string art = dir.write("ice.ans", "\x1b[5;44mx\x1b[0m\x1a" + testing::sauceBlock(ice));
  const std::string dump = run({"--dump", "--colors=truecolor", art}).out;
  EXPECT_NE(dump.find("48;2;85;85;255m"), std::string::npos) << dump;  // light blue, no blink
  // Looks for 5 as a whole SGR parameter, in the middle or at the end of a sequence. The leading
  // semicolon matters: `;85;` and `;255m` hold a 5 as well but do not match.
  const auto blinks = [](const std::string& text) {
    return text.find(";5;") != std::string::npos || text.find(";5m") != std::string::npos;
  };
  EXPECT_FALSE(blinks(dump)) << dump;
  // `--no-ice` outweighs the flag in the file, so the same cell blinks again.
  EXPECT_TRUE(blinks(run({"--dump", "--no-ice", "--colors=truecolor", art}).out));
}

TEST(ExportRun, ArtThatCannotBeReadIsAFailureNamedSafely) {
  TempDirectory dir;
  // The file is never created, and its name holds an ESC and a BEL that would form a terminal's
  // title-setting sequence if they were printed raw.
  const Outcome result = run({"--dump", (dir.path() / "no\x1b]0;owned\x07.ans").string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.errors.find("meriskad: cannot read '"), std::string::npos);
  // Each control byte must show up as visible text, ESC as the four characters `\x1B`, while the
  // rest of the name stays readable.
  EXPECT_NE(result.errors.find("no\\x1B]0;owned\\x07.ans'"), std::string::npos) << result.errors;
  EXPECT_EQ(result.errors.find('\x1b'), std::string::npos);
}

TEST(ExportRun, PictureOfEightOrNineDotCells) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  testing::SauceFields nineDots;
  nineDots.flags = 0x04;  // letter spacing: 9 pixels
  nineDots.height = 2;
  const std::string art = "\x1b[H\x1b[44m\xc4\xc4\r\n\x1b[0mtwo\r\n";
  for (const auto& [sauce, width] :
       {std::pair<std::string, int>{"", 640}, {"\x1a" + testing::sauceBlock(nineDots), 720}}) {
    SCOPED_TRACE(width);
    const std::string png = (dir.path() / "art.png").string();
    const Outcome result = run({"--png", png, dir.write("art.ans", art + sauce)}, fonts);
    ASSERT_EQ(result.status, 0) << result.errors;
    // Without the fallback font in the folder the picture still comes out: the gaps it
    // would fill are none this picture uses.
    EXPECT_EQ(result.errors, "");
    const auto picture = testing::PngImage::read(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), width);
    EXPECT_EQ(picture->height(), 2 * 16);
    EXPECT_EQ(picture->at(width - 1, 0), kVgaPalette[0]);  // past the blue cells: black
    const bool ink = (testing::stripeRow(0xC4, 5) & 1) != 0;
    EXPECT_EQ(picture->at(7, 5), ink ? kVgaPalette[7] : kVgaPalette[1]);
    // Nine dots: the ninth column of ─ repeats its eighth, as a VGA card draws it.
    if (width == 720) {
      for (int y = 0; y < 16; ++y)
        EXPECT_EQ(picture->at(8, y), picture->at(7, y)) << y;
    }
  }
}

// What a player shows after the last frame, as RGB, against the PNG of the same art.
void expectLastFrameIsThePicture(const testing::GifImage& gif, const testing::PngImage& png) {
  ASSERT_EQ(gif.width(), png.width());
  ASSERT_EQ(gif.height(), png.height());
  const std::vector<Rgb> shown = gif.shownAfter(static_cast<int>(gif.frames().size()) - 1);
  int wrong = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x)
      wrong += shown[static_cast<std::size_t>(y * png.width() + x)] == png.at(x, y) ? 0 : 1;
  EXPECT_EQ(wrong, 0);
}

struct PictureAndAnimation {
  testing::PngImage picture;
  testing::GifImage animation;
};

// The art's PNG and GIF, written in one run with `options`.
std::optional<PictureAndAnimation> pictureAndAnimation(const TempDirectory& dir,
                                                       const ExportSettings& fonts,
                                                       std::vector<std::string> options,
                                                       const std::string& art) {
  const std::string gif = (dir.path() / "art.gif").string();
  const std::string png = (dir.path() / "art.png").string();
  options.insert(options.end(), {"--gif=" + gif, "--png=" + png, art});
  const Outcome result = run(options, fonts);
  EXPECT_EQ(result.status, 0) << result.errors;
  auto animation = testing::GifImage::read(gif);
  auto picture = testing::PngImage::read(png);
  if (!animation || !picture) return std::nullopt;
  return PictureAndAnimation{*picture, *animation};
}

// The GIF is the paced replay: one frame a character where the pace leaves 20 ms between
// them, characters grouped where it leaves less, the finished picture held four seconds;
// and the last frame is the PNG of the same art, pixel for pixel.
TEST(ExportRun, TheGifIsThePacedReplayAndEndsAsThePicture) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  const std::string art = dir.write("art.ans", "\x1b[1;33;44mABCDEFGHIJ");
  struct Case {
    std::vector<std::string> options;
    std::vector<int> delays;
  };
  // The ten bytes of the colour sequence take the pace too: the first frame is the blank
  // screen until the A comes.
  for (const Case& c : std::vector<Case>{
           // 4 ms a byte: the A at 40 ms, then B to F at 60, G to J at the end, 80.
           {{}, {4, 2, 2, 400}},
           // 20.5 ms: a frame a letter from 205 ms, on the hundredths nearest to each time.
           {{"--pace=41"}, {21, 2, 2, 2, 2, 2, 2, 2, 2, 2, 402}},
           // 8.5 ms: the A at 85 ms, then three letters a frame, each at least 20 ms on.
           {{"--baud=1200"}, {9, 2, 3, 2, 401}},
           // Twice as fast: 10.25 ms, two letters a frame.
           {{"--pace=41", "--speed=2"}, {10, 2, 2, 2, 2, 3, 400}}}) {
    SCOPED_TRACE(c.options.empty() ? "default pace" : c.options.front());
    const auto written = pictureAndAnimation(dir, fonts, c.options, art);
    ASSERT_TRUE(written);
    const testing::GifImage& animation = written->animation;
    std::vector<int> delays;
    for (const auto& frame : animation.frames())
      delays.push_back(frame.delay);
    EXPECT_EQ(delays, c.delays);
    EXPECT_TRUE(animation.loopsForever());
    // The picture builds up from the blank screen.
    EXPECT_NE(animation.shownAfter(0), animation.shownAfter(1));
    expectLastFrameIsThePicture(animation, written->picture);
  }
}

// A 24-bit colour that later cells cover is in the GIF's palette all the same, and not
// taken for its transparent pixels.
TEST(ExportRun, TheGifShowsColoursTheFinishedPictureNoLongerHas) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  const std::string art =
      dir.write("art.ans", "\x1b[H\x1b[48;2;1;2;3m \x1b[48;2;4;5;6m \x1b[0m\x1b[H  ");
  const auto written = pictureAndAnimation(dir, fonts, {"--pace=41"}, art);
  ASSERT_TRUE(written);
  const testing::GifImage& animation = written->animation;
  ASSERT_GE(animation.frames().size(), 3U);
  bool seen = false;
  for (int frame = 0; frame < static_cast<int>(animation.frames().size()); ++frame) {
    const std::vector<Rgb> shown = animation.shownAfter(frame);
    seen = seen || (shown[0] == Rgb{1, 2, 3} && shown[8] == Rgb{4, 5, 6});
  }
  EXPECT_TRUE(seen);
  expectLastFrameIsThePicture(animation, written->picture);
}

// --9px, --aspect and --scale draw the PNG and the GIF alike.
TEST(ExportRun, PicturesZoomAndStretchAlike) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  const std::string art = dir.write("art.ans", "\x1b[H\x1b[31m\xc4\xc4\xdb\r\nX");
  struct Case {
    std::vector<std::string> options;
    int width, height;
  };
  for (const Case& c : std::vector<Case>{{{}, 640, 32},
                                         {{"--9px"}, 720, 32},
                                         {{"--scale=2"}, 1280, 64},
                                         {{"--aspect"}, 640, 39},  // 32 rows, a fifth more
                                         {{"--9px", "--aspect", "--scale=3"}, 2160, 116}}) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const auto written = pictureAndAnimation(dir, fonts, c.options, art);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->picture.width(), c.width);
    EXPECT_EQ(written->picture.height(), c.height);
    expectLastFrameIsThePicture(written->animation, written->picture);
  }
}

// An image format's own colours reach the picture and the 24-bit dump exactly; a 16-colour
// dump has the nearest of the VGA's, and a picture without a palette keeps the VGA's.
TEST(ExportRun, PictureAndDumpInTheArtsOwnColours) {
  using fixtures::RawPicture;
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  std::vector<Rgb> own;
  for (int i = 0; i < 16; ++i)  // nothing like the VGA's: dark greens and pinks
    own.push_back({static_cast<std::uint8_t>(i * 17), 0x41, static_cast<std::uint8_t>(255 - i)});
  // A blank on colour 1, then 'A' in colour 12 on colour 3.
  const RawPicture cells{2, {{' ', 0x12}, {'A', 0x3C}}};
  const Rgb orange{0xFF, 0x80, 0x00}, teal{0x00, 0x80, 0x80};
  fixtures::TundraWriter tundra;
  tundra.both(' ', orange, teal).both('A', teal, orange);

  struct Case {
    const char* what;
    std::string name, bytes;
    int paletteEntries;
    Rgb paper, ink, secondPaper;  // the first cell's background, the second's ink and paper
  };
  const std::string ownXBin =
      fixtures::xbinFile(cells, fixtures::XBinOptions::plain().withPalette(own));
  const std::vector<Rgb> read = readXBin(ownXBin).palette;  // as six bits a channel keep them
  ASSERT_NE(read[1], kVgaPalette[1]);
  for (const Case& c :
       std::vector<Case>{{"XBin, own palette", "own.xb", ownXBin, 16, read[1], read[12], read[3]},
                         {"TundraDraw", "deep.tnd", tundra.bytes, 18, teal, teal, orange},
                         {"XBin, VGA palette", "vga.xb", fixtures::xbinFile(cells), 16,
                          kVgaPalette[1], kVgaPalette[12], kVgaPalette[3]}}) {
    SCOPED_TRACE(c.what);
    const std::string art = dir.write(c.name, c.bytes);
    const std::string png = (dir.path() / (c.name + ".png")).string();
    const Outcome result = run({"--png", png, art}, fonts);
    ASSERT_EQ(result.status, 0) << result.errors;
    const auto picture = testing::PngImage::read(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->paletteEntries(), c.paletteEntries);
    EXPECT_EQ(picture->at(3, 5), c.paper);
    int inkY = 0;
    while (inkY < 16 && (testing::stripeRow('A', inkY) & 0x80) == 0)
      ++inkY;
    ASSERT_LT(inkY, 16);
    EXPECT_EQ(picture->at(8, inkY), c.ink);  // the first column of 'A' in the second cell
    int paperY = 0;
    while (paperY < 16 && (testing::stripeRow('A', paperY) & 0x80) != 0)
      ++paperY;
    ASSERT_LT(paperY, 16);
    EXPECT_EQ(picture->at(8, paperY), c.secondPaper);

    const auto sgr = [](const char* layer, Rgb rgb) {
      return std::string(layer) + ";2;" + std::to_string(rgb.r) + ";" + std::to_string(rgb.g) +
             ";" + std::to_string(rgb.b);
    };
    const std::string rgb = run({"--dump", "--colors=truecolor", art}).out;
    EXPECT_NE(rgb.find(sgr("48", c.paper) + "m "), std::string::npos) << rgb;
    EXPECT_NE(rgb.find(sgr("38", c.ink) + ";" + sgr("48", c.secondPaper) + "mA"), std::string::npos)
        << rgb;
    // In 16 colours, the nearest of the VGA's: as the same cells drawn in those would be.
    const TextImage image =
        c.name.ends_with(".tnd") ? readTundraDraw(c.bytes, 80) : readXBin(c.bytes);
    const ColourTable table(image.palette);
    // The dump's rows are the screen's width: past the picture, the blank the screen has,
    // 7 on 0 in the art's own colours.
    RawPicture nearest{kScreenColumns, {}};
    for (const Cell& cell : image.cells)
      nearest.cells.push_back(
          {cell.glyph, static_cast<std::uint8_t>(table.nearestVga(cell.background) << 4 |
                                                 table.nearestVga(cell.foreground))});
    nearest.cells.resize(kScreenColumns, {' ', static_cast<std::uint8_t>(table.nearestVga(0) << 4 |
                                                                         table.nearestVga(7))});
    const std::string vgaArt = dir.write(
        "nearest.xb", fixtures::xbinFile(nearest, fixtures::XBinOptions::plain().withNonBlink()));
    EXPECT_EQ(run({"--dump", "--colors=16", art}).out, run({"--dump", "--colors=16", vgaArt}).out);
  }
}

// A picture taller than the canvas keeps (5000 rows of 160 columns) is exported whole: the
// dump and the PNG are drawn from its own cells (PictureRows), not from a replay that lets
// its top rows go.
TEST(ExportRun, APictureTallerThanTheCanvasIsExportedWhole) {
  TempDirectory dir;
  constexpr int kRows = 5050;
  std::string bin;
  for (int row = 1; row <= kRows; ++row) {
    const std::string number = std::to_string(row);
    for (int column = 0; column < 160; ++column) {
      bin +=
          column < static_cast<int>(number.size()) ? number[static_cast<std::size_t>(column)] : '.';
      bin += '\x07';
    }
  }
  const std::string art = dir.write("tall.bin", bin);
  const Outcome dumped = run({"--dump", "--plain", art});
  ASSERT_EQ(dumped.status, 0) << dumped.errors;
  EXPECT_EQ(std::count(dumped.out.begin(), dumped.out.end(), '\n'), kRows);
  EXPECT_TRUE(dumped.out.starts_with("1......")) << dumped.out.substr(0, 200);
  EXPECT_NE(dumped.out.find("\n5050....."), std::string::npos);
}

TEST(ExportRun, FontFailuresAndMissingGlyphs) {
  TempDirectory dir;
  // 0xDB is █ in code page 437; it and 'b' are the glyphs the small font below lacks.
  const std::string art = dir.write("art.ans", "\x1b[Hab\xdb");
  const std::string png = (dir.path() / "art.png").string();

  // The folder does not exist, so the error must name the full path that was tried and the package
  // that supplies the font.
  Outcome result = run({"--png", png, art}, {dir.path() / "nowhere", false});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("nowhere/Uni2-VGA16.psf.gz: No such file"), std::string::npos)
      << result.errors;
  EXPECT_NE(result.errors.find("install console-setup-linux"), std::string::npos);

  // A font given by `--font` is read from its own path, and its failure names the file and what is
  // wrong with its contents.
  result = run({"--png", png, "--font", dir.write("bad.psf", "not a font"), art});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("bad.psf: not a PSF font"), std::string::npos) << result.errors;

  // A font with 'a' alone: the picture is drawn, and the glyphs it lacks are named.
  const std::string tiny =
      dir.write("tiny.psf", testing::psf2Font(8, 16,
                                              {testing::FixtureGlyph{{0xFF}, {U'a'}, {}},
                                               testing::FixtureGlyph{{}, {U' '}, {}}}));
  // Missing glyphs are only a warning: the status stays 0, each one is named in a single line as
  // character and code point, and the picture is still written.
  result = run({"--png", png, "--font", tiny, art});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors,
            "meriskad: no glyph for b (U+0062), █ (U+2588): drawn as the font's replacement\n");
  EXPECT_TRUE(testing::PngImage::read(png));
}

TEST(ExportRun, AnOutputThatCannotBeWrittenIsAFailure) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  const std::string art = dir.write("art.ans", "art");
  for (const auto& [option, reason] : std::vector<std::pair<std::string, std::string>>{
           {"--png=" + (dir.path() / "no-folder" / "a.png").string(),
            "meriskad: cannot write '" + (dir.path() / "no-folder" / "a.png").string() +
                "': No such file or directory\n"},
           {"--png=/dev/full", "meriskad: cannot write '/dev/full': "},
           {"--cast=/dev/full", "meriskad: cannot write '/dev/full': "},
           {"--gif=/dev/full", "meriskad: cannot write '/dev/full': "},
           {"--cast=" + dir.path().string(), "': Is a directory\n"}}) {
    const Outcome result = run({option, art}, fonts);
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_NE(result.errors.find(reason), std::string::npos) << option << ": " << result.errors;
  }
}

// An output goes where its name is: a link there is replaced by the file, never written
// through, whether it is named or planted in the folder a pack's pieces go to.
TEST(ExportRun, AnOutputReplacesALinkInsteadOfWritingThroughIt) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  const std::string victim = dir.write("victim", "keep");
  const std::string art = dir.write("art.ans", "art");
  const std::string pack =
      dir.write("pack.zip", buildPack(testing::PackKind::zip, {{"A.ANS", "a"}, {"B.ANS", "b"}}));
  fs::create_directory(dir.path() / "out");
  fs::create_symlink(victim, dir.path() / "link.png");
  fs::create_symlink("../victim", dir.path() / "out" / "A.ANS.png");
  EXPECT_EQ(run({"--png=" + (dir.path() / "link.png").string(), art}, fonts).status, 0);
  EXPECT_EQ(run({"--png=" + (dir.path() / "out").string() + "/", pack}, fonts).status, 0);
  for (const fs::path& written : {dir.path() / "link.png", dir.path() / "out" / "A.ANS.png"}) {
    EXPECT_FALSE(fs::is_symlink(written)) << written;
    EXPECT_TRUE(testing::PngImage::read(written).has_value()) << written;
  }
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
}

// An output that cannot be written whole leaves nothing behind, not half a file, and the
// pieces after it are written all the same. The file size limit stands in for a full disk.
TEST(ExportRun, AFailedOutputLeavesNothingAndTheRestAreWritten) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  std::string noise;
  std::uint32_t seed = 7;
  for (int i = 0; i < 80 * 60; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise += "\x1b[3" + std::to_string(seed >> 29) + ";4" + std::to_string((seed >> 26) & 7) + "m" +
             static_cast<char>(0xB0 + ((seed >> 20) & 3));
  }
  const std::string pack = dir.write(
      "pack.zip", buildPack(testing::PackKind::zip, {{"BIG.ANS", noise}, {"SMALL.ANS", "hi"}}));
  const fs::path out = dir.path() / "out";
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Outcome result = run({"--png=" + out.string() + "/", pack}, fonts);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("BIG.ANS.png': "), std::string::npos) << result.errors;
  std::vector<std::string> left;
  for (const auto& file : fs::directory_iterator(out))
    left.push_back(file.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"SMALL.ANS.png"});
}

// Names too long for a file name are cut to fit, each output keeping a name of its own,
// and a message names a long name by its start and its length.
TEST(ExportRun, LongNamesAreCutToFitAndInMessages) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  const std::string blocks(90, '\xB0');  // 270 bytes of UTF-8
  const std::string pack = dir.write(
      "pack.zip", buildPack(testing::PackKind::zip, {{std::string(300, 'A') + "1.ANS", "1"},
                                                     {std::string(300, 'A') + "2.ANS", "2"},
                                                     {blocks + ".ANS", "3"}}));
  const fs::path out = dir.path() / "out";
  const Outcome result = run({"--png=" + out.string() + "/", pack}, fonts);
  EXPECT_EQ(result.status, 0) << result.errors;
  std::vector<std::string> written;
  for (const auto& file : fs::directory_iterator(out)) {
    written.push_back(file.path().filename().string());
    EXPECT_LE(written.back().size(), 255u);
    EXPECT_TRUE(written.back().ends_with(".png"));
  }
  EXPECT_EQ(written.size(), 3u);

  const std::string missing = (dir.path() / std::string(4000, 'x')).string();
  const Outcome failed = run({"--dump", missing}, fonts);
  EXPECT_EQ(failed.status, 1);
  EXPECT_LT(failed.errors.size(), 200u) << failed.errors;
  EXPECT_NE(failed.errors.find("bytes)"), std::string::npos) << failed.errors;
}

// A member named in UTF-8 keeps its name in the files and the dump's headings, characters
// code page 437 lacks included; its controls never reach the output as they are.
TEST(ExportRun, AMemberNamedInUtf8KeepsItsName) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  const std::string japanese = "\xe6\x97\xa5\xe6\x9c\xac.ANS";  // 日本.ANS
  const std::string escaped = "\x1b[31m\xc3\x89.ANS";           // ESC [31m É .ANS
  const std::string pack = dir.write(
      "pack.7z", buildPack(testing::PackKind::sevenZip, {{japanese, "j"}, {escaped, "e"}}));
  const fs::path out = dir.path() / "out";
  EXPECT_EQ(run({"--png=" + out.string() + "/", pack}, fonts).status, 0);
  EXPECT_TRUE(fs::exists(out / (japanese + ".png")));
  EXPECT_TRUE(fs::exists(out / "_[31m\xc3\x89.ANS.png"));
  const Outcome dumped = run({"--dump", "--plain", pack}, fonts);
  EXPECT_NE(dumped.out.find("==> " + japanese + " <=="), std::string::npos) << dumped.out;
  EXPECT_NE(dumped.out.find("==> \xe2\x86\x90[31m\xc3\x89.ANS <=="), std::string::npos)
      << dumped.out;  // ESC as its glyph, ←
  EXPECT_EQ(dumped.out.find('\x1b'), std::string::npos);
}

// A recording made with --colors=palette sets the player's palette before the art, as the
// run sets the terminal's, and puts it back at the end.
TEST(ExportRun, ARecordingInPaletteColoursCarriesThePaletteAndItsReset) {
  TempDirectory dir;
  const std::string art = dir.write("art.ans", "\x1b[33mbrown");
  const auto outputs = [&](const std::string& colours) {
    const std::string cast = (dir.path() / "art.cast").string();
    const Outcome result = run({"--cast=" + cast, "--colors=" + colours, art});
    EXPECT_EQ(result.status, 0) << result.errors;
    std::ifstream lines(cast);
    std::string line, text;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line))
      text += testing::parseJson(line).array()[2].string();
    return text;
  };
  const std::string palette = outputs("palette");
  const std::size_t set = palette.find("\x1b]4;0;rgb:00/00/00\x1b\\");
  ASSERT_NE(set, std::string::npos) << palette;
  EXPECT_LT(palette.find("\x1b]4;3;rgb:aa/55/00\x1b\\", set), palette.find("brown"));
  EXPECT_TRUE(palette.ends_with("\x1b]104;15\x1b\\")) << palette;
  EXPECT_EQ(outputs("16").find("\x1b]"), std::string::npos);
}

// xterm's 256-colour and 24-bit SGRs in ANSI art: exact in 24-bit colour, in the dump,
// the picture and the recorded replay alike; the nearest of the 16 in 16 colours; and
// said by --info.
TEST(ExportRun, TheArtsOwn256ColourAnd24BitColoursAreItsColours) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  const std::string art = dir.write("deep.ans", "\x1b[38;2;1;2;3;47mA\x1b[0;48:5:28mB");
  const std::string rgb = run({"--dump", "--plain", art}).out;
  EXPECT_EQ(rgb, "AB\n");
  const std::string exact = run({"--dump", "--colors=truecolor", art}).out;
  EXPECT_NE(exact.find("38;2;1;2;3;48;2;170;170;170mA"), std::string::npos) << exact;
  EXPECT_NE(exact.find("48;2;0;135;0mB"), std::string::npos) << exact;
  const std::string sixteen = run({"--dump", "--colors=16", art}).out;
  EXPECT_EQ(sixteen.find("38;2"), std::string::npos) << sixteen;
  EXPECT_NE(sixteen.find("\x1b[0;30;47mA\x1b[37;42mB"), std::string::npos) << sixteen;

  const std::string png = (dir.path() / "deep.png").string();
  ASSERT_EQ(run({"--png", png, art}, fonts).status, 0);
  const auto picture = testing::PngImage::read(png);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->at(8 + 3, 0), (Rgb{0, 135, 0}));  // B's background, where no ink is
  EXPECT_GE(picture->paletteEntries(), 18);

  const std::string cast = (dir.path() / "deep.cast").string();
  ASSERT_EQ(run({"--cast=" + cast, "--colors=truecolor", art}).status, 0);
  std::ifstream recorded(cast);
  const std::string events{std::istreambuf_iterator<char>(recorded), {}};
  EXPECT_NE(events.find("38;2;1;2;3"), std::string::npos);

  RecordTable table;
  const ArtDetails details = loadArtFile(table, art);
  const std::vector<InfoField> fields = describeArt(details, IceColours::asRecorded);
  EXPECT_NE(std::find_if(fields.begin(), fields.end(),
                         [](const InfoField& field) {
                           return field.name == "Colours" &&
                                  field.value.starts_with("256-colour or 24-bit SGRs, 2 colours");
                         }),
            fields.end());
}

// A picture of an image format is dumped as its replay leaves it: the XBin's cells, not
// its header's bytes read as text.
TEST(ExportRun, APictureDumpsItsCells) {
  TempDirectory dir;
  std::string xbin = "XBIN\x1a";
  // Width 2, height 1 and font height 16, each low byte first as needed, then no flags. The length
  // 6 is given because the bytes include zeros, at the first of which a plain literal would end.
  xbin += std::string("\x02\x00\x01\x00\x10\x00", 6);
  xbin += "O\x0eK\x0e";
  const std::string name = dir.write("ok.xb", xbin);
  const Outcome plain = run({"--dump", "--plain", name});
  EXPECT_EQ(plain.status, 0) << plain.errors;
  EXPECT_EQ(plain.out, "OK\n");
  // The same character and attribute pairs with no header: nothing in the file tells its width, so
  // the command line must.
  const Outcome asBin =
      run({"--dump", "--plain", "--format=bin", "--width=2", dir.write("ok.dat", "O\x0eK\x0e")});
  EXPECT_EQ(asBin.out, "OK\n");
}

// Folders and packs: one output for each piece, named after it, into a folder.
TEST(ExportRun, AFolderGivesOnePictureAndOneRecordingForEachPiece) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  std::filesystem::create_directory(dir.path() / "art");
  dir.write("art/b.ans", "\x1b[Hbee");
  dir.write("art/a.ANS", "\x1b[Hay\r\nay");
  dir.write("art/notes.doc", "not art");
  const std::string out = (dir.path() / "out").string() + "/";  // made when it is missing
  const Outcome result =
      run({"--png=" + out, "--cast=" + out, "--gif=" + out, (dir.path() / "art").string()}, fonts);
  ASSERT_EQ(result.status, 0) << result.errors;
  std::vector<std::string> written;
  for (const auto& file : std::filesystem::directory_iterator(out))
    written.push_back(file.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"a.ANS.cast", "a.ANS.gif", "a.ANS.png", "b.ans.cast",
                                               "b.ans.gif", "b.ans.png"}));
  const auto a = testing::PngImage::read(out + "a.ANS.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->height(), 2 * 16);
  EXPECT_EQ(testing::PngImage::read(out + "b.ans.png")->height(), 16);
  EXPECT_EQ(testing::GifImage::read(out + "b.ans.gif")->height(), 16);
}

// With several pieces each gets a heading with its bare file name, and an empty line parts it from
// the one before.
TEST(ExportRun, AFolderDumpsEachPieceUnderItsName) {
  TempDirectory dir;
  std::filesystem::create_directory(dir.path() / "art");
  dir.write("art/one.ans", "first");
  dir.write("art/two.asc", "second");
  const Outcome result = run({"--dump", "--plain", (dir.path() / "art").string()});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.out, "==> one.ans <==\nfirst\n\n==> two.asc <==\nsecond\n");
}

TEST(ExportRun, APacksMembersNeverBecomePathsOfTheirOwn) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  std::string pack = testing::buildPack(testing::PackKind::zip,
                                        {{"x.ans", "one"},
                                         {"sub/x.ans", "two"},           // the same name: numbered
                                         {"../../escape.ans", "three"},  // its last part only
                                         {"bell\x07\x1b[31m.ans", "four"},  // controls as _
                                         {"\x84rger.ans", "five"},  // code page 437 as UTF-8
                                         {"bad.ans", std::string(5000, 'b')}});
  const std::size_t at = pack.find("bad.ans") + 40;
  for (std::size_t i = at; i < at + 8; ++i)
    pack[i] = static_cast<char>(~pack[i]);
  const std::string out = (dir.path() / "out").string() + "/";
  const Outcome result = run({"--png", out, dir.write("pack.zip", pack)}, fonts);
  EXPECT_EQ(result.status, 1);  // the damaged member, reported; the others written
  // Named, with libarchive's word on the damage, and the run summed up after it.
  EXPECT_TRUE(result.errors.starts_with("meriskad: cannot read 'bad.ans': the member is damaged"))
      << result.errors;
  EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 2);
  EXPECT_THAT(result.errors, ::testing::ContainsRegex(
                                 "\nmeriskad: 6 pieces: 5 written, 1 failed \\([0-9.]+ s\\)\n$"));
  std::vector<std::string> written;
  for (const auto& file : std::filesystem::directory_iterator(out))
    written.push_back(file.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"bell__[31m.ans.png", "escape.ans.png",
                                               "x.ans.2.png", "x.ans.png", "ärger.ans.png"}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape.ans.png"));
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& file : std::filesystem::directory_iterator(folder))
    names.push_back(file.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of pieces, two of them damaged, with all sorts of pictures asked for.
struct Collection {
  TempDirectory dir;
  ExportSettings fonts = stripeFont(dir);
  std::string art = (dir.path() / "art").string();

  Collection() {
    std::filesystem::create_directory(art);
    for (int n = 0; n < 10; ++n)
      dir.write("art/" + std::to_string(n) + ".ans",
                "\x1b[H\x1b[3" + std::to_string(n % 8) + "m" +
                    std::string(static_cast<std::size_t>(n) + 1, 'x') + "\r\n\x1b[5mb");
    dir.write("art/bad1.xb", "XBIN\x1a\x02");  // a header cut short
    dir.write("art/bad2.xb", "XBIN\x1a\x02");
  }
  Outcome exportTo(const std::string& out, std::vector<std::string> options = {}) const {
    options.insert(options.end(), {"--png=" + out, "--gif=" + out, "--cast=" + out, art});
    return run(options, fonts);
  }
};

// Several threads write what one writes, every failure is one line, and a line sums it up.
TEST(ExportRun, ACollectionIsExportedOnSeveralThreadsAsOnOne) {
  Collection collection;
  const std::string one = (collection.dir.path() / "one").string() + "/";
  const std::string four = (collection.dir.path() / "four").string() + "/";
  const Outcome alone = collection.exportTo(one, {"-j1"});
  const Outcome together = collection.exportTo(four, {"--jobs=4"});
  for (const Outcome& result : {alone, together}) {
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, ::testing::MatchesRegex(
                                   "meriskad: cannot read 'bad.\\.xb': the file ends too soon\n"
                                   "meriskad: cannot read 'bad.\\.xb': the file ends too soon\n"
                                   "meriskad: 12 pieces: 10 written, 2 failed \\([0-9.]+ s\\)\n"));
  }
  ASSERT_EQ(filesIn(one).size(), 30U);
  ASSERT_EQ(filesIn(four), filesIn(one));
  for (const std::string& file : filesIn(one)) {
    if (file.ends_with(".cast")) continue;  // each holds the time it was made
    EXPECT_EQ(contentsOf(four + file), contentsOf(one + file)) << file;
  }
}

// A pack's members read on many threads: its one open archive is read by one at a time,
// and every member comes out as one thread makes it.
TEST(ExportRun, APacksMembersOnManyThreadsAsOnOne) {
  TempDirectory dir;
  const ExportSettings fonts = stripeFont(dir);
  std::vector<testing::PackFile> members;
  for (int n = 0; n < 24; ++n)
    members.push_back(
        {"m" + std::to_string(n) + ".ans", "\x1b[3" + std::to_string(n % 8) + "m" +
                                               std::string(300, static_cast<char>('a' + n % 26))});
  for (const testing::PackKind kind : {testing::PackKind::zip, testing::PackKind::tarGz}) {
    const std::string pack = dir.write("pack", testing::buildPack(kind, members));
    const std::string one = (dir.path() / "one").string() + "/";
    const std::string many = (dir.path() / "many").string() + "/";
    ASSERT_EQ(run({"--png=" + one, "-j1", "--force", pack}, fonts).status, 0);
    const Outcome result = run({"--png=" + many, "-j16", "--force", pack}, fonts);
    ASSERT_EQ(result.status, 0) << result.errors;
    ASSERT_EQ(filesIn(many).size(), 24U);
    for (const std::string& file : filesIn(one))
      EXPECT_EQ(contentsOf(many + file), contentsOf(one + file)) << file;
  }
}

// A piece whose outputs are all newer than its art is left as it is, unless --force.
TEST(ExportRun, UpToDateOutputsAreLeftAlone) {
  Collection collection;
  std::filesystem::remove(collection.dir.path() / "art/bad1.xb");
  std::filesystem::remove(collection.dir.path() / "art/bad2.xb");
  const std::string out = (collection.dir.path() / "out").string() + "/";
  const auto summary = [](const Outcome& result) {
    return result.errors.substr(0, result.errors.find(" ("));
  };
  EXPECT_EQ(summary(collection.exportTo(out)), "meriskad: 10 pieces: 10 written");
  EXPECT_EQ(summary(collection.exportTo(out)), "meriskad: 10 pieces: 0 written, 10 up to date");
  // The art changed after its picture was made; another's GIF is gone.
  const auto later = std::filesystem::file_time_type::clock::now() + std::chrono::seconds(10);
  std::filesystem::last_write_time(collection.dir.path() / "art/3.ans", later);
  std::filesystem::remove(out + "5.ans.gif");
  EXPECT_EQ(summary(collection.exportTo(out)), "meriskad: 10 pieces: 2 written, 8 up to date");
  EXPECT_TRUE(std::filesystem::exists(out + "5.ans.gif"));
  EXPECT_EQ(summary(collection.exportTo(out, {"--force"})), "meriskad: 10 pieces: 10 written");
  // A file named on its own is always written.
  const std::string png = out + "single.png";
  ASSERT_EQ(run({"--png=" + png, collection.dir.path() / "art/1.ans"}, collection.fonts).status, 0);
  ASSERT_EQ(run({"--png=" + png, collection.dir.path() / "art/1.ans"}, collection.fonts).errors,
            "");
}

// On a terminal the run draws its bar on standard error and takes it away at the end.
TEST(ExportRun, ACollectionShowsItsProgressOnATerminal) {
  Collection collection;
  collection.fonts.progressBar = true;
  const Outcome result = collection.exportTo((collection.dir.path() / "out").string() + "/");
  const std::string bar = "\r\x1b[K[####################]  12/12  ";
  const std::size_t last = result.errors.rfind(bar);
  ASSERT_NE(last, std::string::npos) << result.errors;
  EXPECT_THAT(result.errors.substr(last + bar.size()),
              ::testing::MatchesRegex("[0-9.]+/s  0:00 left\r\x1b\\[Kmeriskad: 12 pieces: .*"));
  // Each failure's line starts where the bar stood.
  EXPECT_NE(result.errors.find("\r\x1b[Kmeriskad: cannot read 'bad1.xb': the file ends too soon\n"),
            std::string::npos);
}

// Without a closing slash the output is a single file, which two pieces cannot share. The run must
// stop before it creates that file, rather than leave it holding just one of them.
TEST(ExportRun, SeveralPiecesNeedAFolder) {
  TempDirectory dir;
  const std::string a = dir.write("a.ans", "a");
  const std::string b = dir.write("b.ans", "b");
  const std::string file = (dir.path() / "one.png").string();
  const Outcome result = run({"--png", file, a, b}, stripeFont(dir));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("2 pieces need a folder for --png"), std::string::npos)
      << result.errors;
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace meriskad
