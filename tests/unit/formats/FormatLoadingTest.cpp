// Files of every format through the loader and the replay: the format a file is read as,
// the picture the replay leaves, and the failed loads of files that are not what they say.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/ExitStatus.hpp"
#include "app/Options.hpp"
#include "app/Viewer.hpp"
#include "art/ArtInfo.hpp"
#include "art/ArtLoader.hpp"
#include "art/LoadFailure.hpp"
#include "console/Console.hpp"
#include "formats/ImageReaders.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/EndMenu.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/SauceBuilder.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/unit/console/ScreenSnapshot.hpp"
#include "tests/unit/formats/FormatFixtures.hpp"

namespace meriskad {
namespace {

using namespace fixtures;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string withSauce(std::string bytes, testing::SauceFields fields) {
  fields.fileSize = static_cast<std::uint32_t>(bytes.size());
  return bytes + "\x1a" + testing::sauceBlock(fields);
}

testing::SauceFields binaryTextRecord(int width, bool ice) {
  testing::SauceFields fields;
  fields.dataType = 5;
  fields.fileType = static_cast<std::uint8_t>(width / 2);
  fields.width = 0;
  fields.height = 0;
  fields.flags = ice ? 1 : 0;
  return fields;
}

class FormatLoading : public ::testing::Test {
 protected:
  testing::TempDirectory dir;
  RecordTable table;

  ArtDetails load(std::string_view name, std::string_view bytes, LoadRequest request = {}) {
    return loadArtFile(table, dir.write(name, bytes), {}, request);
  }
};

TEST_F(FormatLoading, EachFormatIsReadByItsReader) {
  const RawPicture picture = samplePicture(8, 2);
  struct Case {
    const char* name;
    std::string bytes;
    ArtFormat format;
  };
  TundraWriter tnd;
  tnd.text("tundra");
  const std::vector<Case> cases = {
      {"a.xb", xbinFile(picture, XBinOptions::plain().packed()), ArtFormat::xBin},
      {"no-extension", xbinFile(picture), ArtFormat::xBin},
      {"a.bin", binBytes(picture), ArtFormat::binaryText},
      {"a.adf", adfFile(samplePicture(80, 1), vgaPalette()), ArtFormat::artWorx},
      {"a.idf", idfFile(picture, vgaPalette()), ArtFormat::iceDraw},
      {"a.tnd", tnd.bytes, ArtFormat::tundraDraw},
      {"tundra-unnamed", tnd.bytes, ArtFormat::tundraDraw},
      {"a.pcb", "@X1Fhi\r\n", ArtFormat::pcBoard},
      {"a.avt", "\x16\x01\x1Fhi\r\n", ArtFormat::avatar},
      {"a.nfo", "█▓▒░ hi\r\n", ArtFormat::utf8Ansi},
      {"a.ans", "\x1b[31m\xDB\xDB\r\n", ArtFormat::ansi},
      {"sauce-says-xbin.ans",
       withSauce(xbinFile(picture),
                 [] {
                   testing::SauceFields fields;
                   fields.dataType = 6;
                   return fields;
                 }()),
       ArtFormat::xBin},
  };
  for (const Case& c : cases) {
    const ArtDetails details = load(c.name, c.bytes);
    EXPECT_EQ(details.format, c.format) << c.name;
    EXPECT_EQ(details.picture != nullptr, isImageFormat(c.format)) << c.name;
    if (details.picture) {
      EXPECT_EQ(table.count(), 0U) << c.name;
    }
  }
}

TEST_F(FormatLoading, StreamFormatsAreTranslatedIntoTheRecords) {
  EXPECT_EQ(load("a.pcb", "@X1Fhi@@\r\n").format, ArtFormat::pcBoard);
  EXPECT_EQ(table.text(), "\x1b[0;1;37;44mhi@\r\n");
  const ArtDetails utf8 = load("a.asc", "██ 中\r\n");
  EXPECT_EQ(table.text(), "\xDB\xDB ?\r\n");
  EXPECT_EQ(utf8.unmappedCharacters, 1U);
}

TEST_F(FormatLoading, AnAvatarFileEndsAtItsRecordNotAtAByte26InsideACommand) {
  const std::string art =
      "AB\x19-\x1a"
      "CD\x16\x01\x1a"
      "EF\r\n";
  const std::string drawn = "AB" + std::string(26, '-') + "CD\x1b[0;1;32;44mEF\r\n";
  EXPECT_EQ(load("a.avt", art).format, ArtFormat::avatar);
  EXPECT_EQ(table.text(), drawn);
  testing::SauceFields record;
  record.dataType = 1;
  record.fileType = 5;
  load("b", withSauce(art, record));
  EXPECT_EQ(table.text(), drawn);
  // A byte 26 where a command may start ends the art, as in any other file.
  load("c.avt", art + "\x1aGH");
  EXPECT_EQ(table.text(), drawn);
  EXPECT_THROW(load("d.avt", std::string(1, '\x1a') + "AB"), LoadFailure);
}

TEST_F(FormatLoading, TheRequestOverridesTheFileAndTheWidthTheRecord) {
  const std::string cells = binBytes(RawPicture{4, std::vector<RawCell>(8, {'x', 7})});
  // The record's width, else 160 columns.
  EXPECT_EQ(load("a.bin", withSauce(cells, binaryTextRecord(2, false))).picture->width, 2);
  EXPECT_EQ(load("b.bin", cells).picture->width, 160);
  EXPECT_EQ(load("c.bin", withSauce(cells, binaryTextRecord(2, false)), {{}, 4}).picture->width, 4);
  const ArtDetails asBin = load("d.ans", cells, {ArtFormat::binaryText, 4});
  EXPECT_EQ(asBin.format, ArtFormat::binaryText);
  EXPECT_EQ(asBin.picture->height, 2);
  EXPECT_EQ(load("e.xb", "plain text\r\n", {ArtFormat::ansi, 0}).format, ArtFormat::ansi);
  EXPECT_EQ(table.text(), "plain text\r\n");
}

TEST_F(FormatLoading, TheInfoTellsTheFormatAndWhatCameWithIt) {
  const auto formatField = [](const ArtDetails& details) {
    std::string told;
    for (const InfoField& field : describeArt(details, IceColours::asRecorded))
      if (field.name == "Format" || field.name == "Characters without a glyph")
        told += field.name + ": " + field.value + "\n";
    return told;
  };
  std::vector<Rgb> palette(kVgaPalette.begin(), kVgaPalette.end());
  palette[2] = Rgb{0, 0, 0};
  EXPECT_EQ(formatField(load(
                "a.xb",
                xbinFile(samplePicture(8, 2),
                         XBinOptions::plain().withPalette(palette).withFont(8).withFiveTwelve()))),
            "Format: XBin, 8x2 cells, a palette of its own, a font of its own (8x8, not used), "
            "512 characters (shown as 256)\n");
  EXPECT_EQ(formatField(load("wide.bin", binBytes(samplePicture(100, 1)), {{}, 100})),
            "Format: BIN, 100x1 cells\n");
  EXPECT_EQ(formatField(load("wider.bin", binBytes(samplePicture(300, 1)), {{}, 300})),
            "Format: BIN, 300x1 cells (the first 255 columns shown)\n");
  EXPECT_EQ(formatField(load("a.asc", "██ 中 中\r\n")),
            "Format: UTF-8 ANSI\nCharacters without a glyph: 2, drawn as ?\n");
  EXPECT_EQ(formatField(load("a.ans", "plain\r\n")), "");
}

// A pack's member is read from memory by the same rules as a file.
TEST_F(FormatLoading, DataInMemoryIsReadByItsFormatToo) {
  const std::string xbin = xbinFile(samplePicture(8, 2), XBinOptions::plain().packed());
  const ArtDetails member = loadArtData(table, "PACK/LOGO.XB", xbin);
  ASSERT_TRUE(member.picture);
  EXPECT_EQ(member.picture->cells, readXBin(xbin).cells);
  EXPECT_EQ(loadArtData(table, "unnamed", xbin).format, ArtFormat::xBin);
  EXPECT_EQ(loadArtData(table, "ok.asc", "█ ok\r\n").format, ArtFormat::utf8Ansi);
  EXPECT_EQ(loadArtData(table, "screen", "x\x0e", {ArtFormat::binaryText, 1}).picture->height, 1);
  EXPECT_THROW(loadArtData(table, "cut.xb", xbin.substr(0, 12)), LoadFailure);
}

// A file that is not what it says fails to load, and the art loaded before stays.
TEST_F(FormatLoading, AFileThatIsNotWhatItSaysFailsAndKeepsTheTableAsItWas) {
  load("first.ans", "first\r\n");
  const RawPicture picture = samplePicture(8, 2);
  const std::string xbin = xbinFile(picture);
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"cut.xb", xbin.substr(0, xbin.size() - 1)},
           {"not.xb", "just text\r\n"},
           {"empty.bin", ""},
           {"short.idf",
            "\x04"
            "1.4"},
           {"short.adf", "\x01"},
           {"bad.tnd", "TUNDRA24"},
           {"huge.bin", std::string(kMostImageBytes + 2, 'x')}}) {
    EXPECT_THROW(load(name, bytes), LoadFailure) << name;
    EXPECT_EQ(table.text(), "first\r\n") << name;
  }
}

// The replay of a picture: its cells from the top-left, one pacing wait after each.
TEST(PictureReplay, DrawsTheCellsInReadingOrderAtThePace) {
  TextImage picture = readXBin(xbinFile(
      RawPicture{3,
                 {{'a', 0x1F}, {'b', 0x2E}, {'c', 0x9C}, {0xDB, 0x04}, {0x01, 0x07}, {0xB1, 0xF0}}},
      XBinOptions::plain().packed()));
  testing::SimulatedPlatform platform;
  Console console(platform);
  PaceValue pace(PaceValue::kStart);
  ASSERT_EQ(replayPicture(console, picture, pace), PassOutcome::completed);
  const ScreenCells& screen = console.screen();
  EXPECT_EQ(glyphRowText(screen, 1), "abc" + std::string(77, ' ') + "|\n");
  EXPECT_EQ(glyphRowText(screen, 2), "█☺▒" + std::string(77, ' ') + "|\n");
  EXPECT_EQ(colourRunText(screen, 1), "r1 1:15/1 1:14/2 1:12/1* 77:7/0\n");
  EXPECT_EQ(colourRunText(screen, 2), "r2 1:4/0 1:7/0 1:0/7* 77:7/0\n");
  // Six cells at the start pace of 8 steps of 500 us.
  EXPECT_EQ(platform.elapsed(), 6 * 8 * 500us);
}

TEST(PictureReplay, IceColoursOfTheFileOrTheCommandLineBrightenTheBackground) {
  const TextImage blinking = readBinaryText("x\xC7", 1, false);
  const TextImage bright =
      readXBin(xbinFile(RawPicture{1, {{'x', 0xC7}}}, XBinOptions::plain().withNonBlink()));
  struct Case {
    const TextImage& picture;
    DeviceModes modes;
    Cell shown;
  };
  for (const Case& c : {Case{blinking, {}, {'x', 7, 4, true}},
                        Case{blinking, {IceColours::on, false}, {'x', 7, 12, false}},
                        Case{bright, {IceColours::on, false}, {'x', 7, 12, false}},
                        Case{bright, {}, {'x', 7, 4, true}}}) {
    testing::SimulatedPlatform platform;
    Console console(platform);
    PaceValue pace(PaceValue::kFastest);
    ASSERT_EQ(replayPicture(console, c.picture, pace, c.modes), PassOutcome::completed);
    EXPECT_EQ(console.screen().at(1, 1), c.shown);
  }
}

// A tall picture scrolls into the canvas as tall ANSI does; a wide one widens the console
// to its width, up to the most the canvas takes, and the cells beyond are not shown.
TEST(PictureReplay, ATallPictureScrollsIntoTheCanvasAndAWideOneWidensIt) {
  for (const int width : {100, 300}) {
    RawPicture tall{width, {}};
    for (int row = 0; row < 40; ++row)
      for (int column = 0; column < width; ++column)
        tall.cells.push_back({static_cast<std::uint8_t>('A' + row % 26),
                              static_cast<std::uint8_t>(column % 15 + 1)});
    ArtDetails details;
    details.picture = std::make_shared<const TextImage>(readXBin(xbinFile(tall)));
    const DeviceModes modes = replayModesFor(details, IceColours::asRecorded);
    const int shown = std::min(width, Canvas::kMaxColumns);
    EXPECT_EQ(modes.columns, shown);
    testing::SimulatedPlatform platform;
    Console console(platform);
    PaceValue pace(PaceValue::kFastest);
    ASSERT_EQ(replayPicture(console, *details.picture, pace, modes), PassOutcome::completed);
    const Canvas& canvas = console.canvas();
    ASSERT_EQ(canvas.rows(), 40);
    ASSERT_EQ(canvas.columns(), shown);
    for (int row = 1; row <= 40; ++row) {
      EXPECT_EQ(canvas.row(row)[0].glyph, 'A' + (row - 1) % 26) << row;
      for (int column = 0; column < shown; ++column)
        ASSERT_EQ(canvas.row(row)[static_cast<std::size_t>(column)].foreground, column % 15 + 1)
            << row << "," << column;
    }
    // One fastest step for each shown cell.
    EXPECT_EQ(platform.elapsed(), 40 * shown * 500us) << width;
  }
}

TEST(PictureReplay, EnterFinishesThePictureAndEscapeQuits) {
  const TextImage picture = readBinaryText(binBytes(samplePicture(80, 30)), 80, false);
  testing::SimulatedPlatform platform;
  Console console(platform);
  PaceValue pace(PaceValue::kStart);
  platform.type("\r");
  ASSERT_EQ(replayPicture(console, picture, pace), PassOutcome::completed);
  EXPECT_EQ(console.canvas().rows(), 30);
  EXPECT_EQ(console.screen().at(25, 80), picture.at(29, 79));
  EXPECT_EQ(platform.elapsed(), 0us);  // no wait after the first cell: Enter came with it

  testing::SimulatedPlatform other;
  Console quitting(other);
  other.type("xx\x1b");
  EXPECT_EQ(replayPicture(quitting, picture, pace), PassOutcome::quit);
}

// ansilove's cell grid of bs-alove.ans, read as a BIN of 80 columns and replayed, gives
// the canvas the ANSI twin's replay gives, one row higher (the ANSI starts below its CR LF).
TEST(PictureReplay, BsAloveBinGivesTheCellsOfItsAnsiTwin) {
  const fs::path reference = fs::path(MERISKAD_CORPUS_DIR) / "reference/ansilove";
  if (!fs::is_directory(reference)) GTEST_SKIP() << "no corpus at " << reference;
  const auto canvasOf = [](const std::string& path, LoadRequest request) {
    RecordTable table;
    const ArtDetails details = loadArtFile(table, path, {}, request);
    testing::SimulatedPlatform platform;
    Console console(platform);
    PaceValue pace(PaceValue::kFastest);
    platform.type("\r");
    const PassOutcome outcome = details.picture ? replayPicture(console, *details.picture, pace)
                                                : replayArt(console, table, pace);
    EXPECT_EQ(outcome, PassOutcome::completed);
    return console.canvas();
  };
  const Canvas bin = canvasOf((reference / "bs-alove.bin").string(), {{}, 80});
  const Canvas ansi = canvasOf((reference / "bs-alove.ans").string(), {});
  ASSERT_EQ(bin.rows(), 59);
  int wrong = 0;
  for (int row = 1; row <= 59; ++row) {
    for (std::size_t column = 0; column < 80; ++column) {
      Cell drawn = ansi.row(row + 1)[column];
      if (drawn.glyph == 0) drawn.glyph = ' ';  // the grid has a NUL of the art as a space
      if (!(bin.row(row)[column] == drawn) && wrong++ < 5)
        ADD_FAILURE() << "row " << row << " column " << column + 1;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(FormatViewer, TheCommandLineFormatReachesTheReplayAndTheEndMenu) {
  testing::TempDirectory dir;
  const std::string name =
      dir.write("screen.dat", binBytes(RawPicture{2, {{'O', 0x0E}, {'K', 0x0E}}}));
  testing::SimulatedPlatform platform;
  Console console(platform);
  Options options;
  options.names = {name};
  options.showTitle = false;
  options.format = ArtFormat::binaryText;
  options.width = 2;
  platform.typeWhenIdle("\x1b");  // quits from the end menu
  EXPECT_EQ(runViewer(options, console), 0);
  // Read as ANSI, the attribute bytes would be glyphs of their own: "O♫K♫".
  EXPECT_NE(platform.output().find("OK"), std::string::npos);
  EXPECT_EQ(platform.output().find("♫"), std::string::npos);
}

// A file that is not what it says is a failed load of the error mode in force: the end of
// the run when it is the first file, the red line and the prompt again at the prompt, with
// the picture loaded before it still there to replay.
TEST(FormatViewer, AFileThatIsNotWhatItSaysFailsAsTheErrorModeSays) {
  testing::TempDirectory dir;
  const std::string broken = dir.write("broken.xb", "XBIN\x1a\x50\x00");
  {
    testing::SimulatedPlatform platform;
    Console console(platform);
    EXPECT_EQ(runViewer(broken, console), kExitFailure);
    EXPECT_NE(platform.output().find("ERROR: Incorrect Filename."), std::string::npos);
  }
  const std::string good =
      dir.write("good.xb", xbinFile(RawPicture{2, {{'O', 0x0E}, {'K', 0x0E}}}));
  testing::SimulatedPlatform platform;
  Console console(platform);
  Options options;
  options.names = {good};
  options.showTitle = false;
  platform.typeWhenIdle("L");  // end menu: load
  platform.typeWhenIdle(broken + "\r");
  platform.typeWhenIdle("\r");    // after the report, an empty answer replays the picture
  platform.typeWhenIdle("\x1b");  // end menu: quit
  EXPECT_EQ(runViewer(options, console), 0);
  EXPECT_EQ(platform.speakerStarts(), std::vector<int>{110});
  // The picture was drawn twice, before the failed load and after it.
  const std::string& out = platform.output();
  const std::size_t first = out.find("OK");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find("OK", out.find("ERROR: Incorrect Filename")), std::string::npos);
}

}  // namespace
}  // namespace meriskad
