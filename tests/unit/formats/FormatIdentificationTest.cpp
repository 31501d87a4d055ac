// Which reader a file goes to: its SAUCE record first, then its name, then its content.

#include <gtest/gtest.h>

#include "formats/ArtFormat.hpp"

namespace meriskad {
namespace {

// Checks the lookups that settle a file's ArtFormat: formatFromClues works from the SAUCE numbers
// and the name, formatFromContent from the opening bytes, and formatNamed from a format's
// spelling. The first two run over parameter tables, so a new case is a new row and needs no new
// test body. A clue lookup may answer nullopt, which leaves the choice to the content. Each
// content row expects a definite format, down to ANSI for an empty start.
struct ClueCase {
  const char* name;
  FormatClues clues;
  // nullopt is an expected answer here, not a failure: the clues alone do not decide.
  std::optional<ArtFormat> format;
};

class FormatClue : public ::testing::TestWithParam<ClueCase> {};

TEST_P(FormatClue, NamesTheFormat) {
  EXPECT_EQ(formatFromClues(GetParam().clues), GetParam().format);
}

// SAUCE data types. Under Character the file type tells the kind, so 1 is ANSi and 4 is PCBoard,
// while under BinaryText it holds half the width, so 40 means 80 columns.
constexpr std::uint8_t kCharacter = 1, kBinaryText = 5, kXBin = 6, kBitmap = 2;

// gtest builds each test's name from the row's name, so names must be unique and keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , FormatClue,
    ::testing::Values(
        ClueCase{"RecordXBin", {kXBin, 0, "art.ans"}, ArtFormat::xBin},
        ClueCase{"RecordBinaryText", {kBinaryText, 40, "art.txt"}, ArtFormat::binaryText},
        ClueCase{"RecordPcBoard", {kCharacter, 4, "x.ans"}, ArtFormat::pcBoard},
        ClueCase{"RecordAvatar", {kCharacter, 5, "x"}, ArtFormat::avatar},
        ClueCase{"RecordTundraDraw", {kCharacter, 8, "x.ans"}, ArtFormat::tundraDraw},
        // ANSi in the record settles it over the name; only the content can still say UTF-8.
        ClueCase{"RecordAnsiOverTheName", {kCharacter, 1, "x.bin"}, std::nullopt},
        // A record of a kind no reader draws leaves it to the name.
        ClueCase{"RecordBitmapFallsToTheName", {kBitmap, 0, "x.xb"}, ArtFormat::xBin},
        ClueCase{"ExtensionBin", {{}, {}, "dir.v2/LOGO.BIN"}, ArtFormat::binaryText},
        ClueCase{"ExtensionXb", {{}, {}, "a.xb"}, ArtFormat::xBin},
        ClueCase{"ExtensionAdf", {{}, {}, "a.Adf"}, ArtFormat::artWorx},
        ClueCase{"ExtensionIdf", {{}, {}, "a.idf"}, ArtFormat::iceDraw},
        ClueCase{"ExtensionTnd", {{}, {}, "a.tnd"}, ArtFormat::tundraDraw},
        ClueCase{"ExtensionPcb", {{}, {}, "a.pcb"}, ArtFormat::pcBoard},
        ClueCase{"ExtensionAvt", {{}, {}, "a.avt"}, ArtFormat::avatar},
        ClueCase{"ExtensionNfoIsForTheContent", {{}, {}, "group.nfo"}, std::nullopt},
        ClueCase{"DotInTheFolderOnly", {{}, {}, "art.bin/file"}, std::nullopt},
        ClueCase{"NoExtension", {{}, {}, "README"}, std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

struct ContentCase {
  const char* name;
  // A std::string, because a start may hold a NUL: the XBin row passes its length of 7, or the
  // text would end before that byte.
  std::string start;
  ArtFormat format;
};

class FormatContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(FormatContent, ShowsTheFormat) {
  EXPECT_EQ(formatFromContent(GetParam().start), GetParam().format);
}

// The last rows fix the precedence: an escape sequence outweighs an @X code, and 0xDB 0xDB stays
// ANSI because a second 0xDB cannot continue a UTF-8 character.
INSTANTIATE_TEST_SUITE_P(
    , FormatContent,
    ::testing::Values(ContentCase{"XBinHeader", std::string("XBIN\x1a\x50\0", 7), ArtFormat::xBin},
                      ContentCase{"TundraHeader", "\x18TUNDRA24\x01", ArtFormat::tundraDraw},
                      ContentCase{"Utf8Blocks", "\x1b[31m███", ArtFormat::utf8Ansi},
                      ContentCase{"PcBoardColours", "@X1FWelcome@X07", ArtFormat::pcBoard},
                      ContentCase{"AnsiWithAnAt", "\x1b[31m@X1F", ArtFormat::ansi},
                      ContentCase{"Cp437Ansi", "\x1b[31m\xDB\xDB", ArtFormat::ansi},
                      ContentCase{"Empty", "", ArtFormat::ansi}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FormatNames, RoundTripAndIgnoreCase) {
  for (const ArtFormat format : {ArtFormat::ansi, ArtFormat::pcBoard, ArtFormat::avatar,
                                 ArtFormat::utf8Ansi, ArtFormat::binaryText, ArtFormat::xBin,
                                 ArtFormat::artWorx, ArtFormat::iceDraw, ArtFormat::tundraDraw}) {
    // Whatever nameOf prints must be accepted by formatNamed. The list above is written by hand,
    // so a new format is covered only once it is added there.
    EXPECT_EQ(formatNamed(nameOf(format)), format);
  }
  EXPECT_EQ(formatNamed("XBin"), ArtFormat::xBin);
  EXPECT_EQ(formatNamed("gif"), std::nullopt);
  EXPECT_EQ(formatNamed(""), std::nullopt);
}

}  // namespace
}  // namespace meriskad
