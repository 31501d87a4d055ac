/*
 * Checks that findSauce finds a SAUCE record at the end of a file, decodes its fields and reports
 * where the art ends. Most tests fill a SauceFields, turn it into bytes with sauceBlock, put art
 * in front and pass the result through scanFile. Damaged or missing records are covered too: the
 * scan then keeps what is sound, or reports no record and counts the whole file as art. The last
 * test runs the same scan over a directory of art files and compares it with their manifest.
 */
#include "art/Sauce.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/SauceBuilder.hpp"

namespace meriskad {
namespace {

using testing::sauceBlock;
using testing::SauceFields;

// As the loader calls it: only the tail of the file.
SauceScan scanFile(std::string_view file) {
  // The full size goes along with the tail because artEnd is an offset in the whole file, not in
  // the tail. The min lets a file shorter than the tail be passed whole, where the subtraction
  // would otherwise wrap round.
  return findSauce(file.substr(file.size() - std::min(file.size(), kSauceTailSize)), file.size());
}

TEST(Sauce, ReadsEveryFieldAndTrimsBlankAndNulPadding) {
  SauceFields fields;
  fields.title = "Harbour Lights";
  fields.author = "an \x84rtist";  // code page 437 bytes stay as they are
  fields.group = "";
  fields.fileSize = 4711;
  fields.width = 160;
  fields.height = 50;
  fields.flags = 0x01 | 0x04 | 0x10;  // iCE, 9-pixel letters, square pixels
  fields.fontName = "Amiga Topaz 2+";
  fields.padding = '\0';
  const std::string art = "\x1b[0mart\r\n\x1a";
  const SauceScan scan = scanFile(art + sauceBlock(fields));

  ASSERT_TRUE(scan.record);
  const SauceRecord& sauce = *scan.record;
  EXPECT_EQ(sauce.title, "Harbour Lights");
  EXPECT_EQ(sauce.author, "an \x84rtist");
  EXPECT_EQ(sauce.group, "");
  EXPECT_EQ(sauce.date, (SauceDate{1996, 8, 10}));
  EXPECT_EQ(sauce.originalFileSize, 4711u);
  EXPECT_EQ(sauce.typeName(), "ANSi");
  EXPECT_EQ(sauce.width(), 160);
  EXPECT_EQ(sauce.height(), 50);
  EXPECT_TRUE(sauce.iceColours());
  EXPECT_EQ(sauce.letterSpacing(), LetterSpacing::ninePixels);
  EXPECT_EQ(sauce.aspectRatio(), AspectRatio::square);
  EXPECT_EQ(sauce.fontName, "Amiga Topaz 2+");
  EXPECT_TRUE(sauce.comments.empty());
  // The art's closing byte 26 counts as art here: artEnd is where the appended block starts.
  EXPECT_EQ(scan.artEnd, art.size());
}

TEST(Sauce, TextPaddedWithBlanksAfterANulIsCutAtTheNul) {
  SauceFields fields;
  // The length 10 is given because a plain literal would stop at the NUL: five letters, the NUL
  // and "junk".
  fields.title = std::string("Title\0junk", 10);
  const SauceScan scan = scanFile(sauceBlock(fields));
  ASSERT_TRUE(scan.record);
  EXPECT_EQ(scan.record->title, "Title");
}

// One flags byte and what it should decode to. Bit 0 is iCE colours, bits 1 and 2 are the letter
// spacing, bits 3 and 4 the aspect ratio. So 0x13 is 0x10 + 0x02 + 0x01: square pixels,
// eight-pixel letters and iCE on. Both bits of a pair set, as in 0x06 or 0x18, is invalid.
struct FlagCase {
  std::uint8_t dataType, fileType, flags;
  bool ice;
  LetterSpacing spacing;
  AspectRatio aspect;
};

class SauceFlags : public ::testing::TestWithParam<FlagCase> {};

// The same byte can give different answers: 0x13 is fully decoded for data type 5 but reads as
// unspecified for types 1/3 and 2/0.
TEST_P(SauceFlags, MeanWhatTheDataTypeSays) {
  const FlagCase& c = GetParam();
  SauceFields fields;
  fields.dataType = c.dataType;
  fields.fileType = c.fileType;
  fields.flags = c.flags;
  const SauceScan scan = scanFile(sauceBlock(fields));
  ASSERT_TRUE(scan.record);
  EXPECT_EQ(scan.record->iceColours(), c.ice);
  EXPECT_EQ(scan.record->letterSpacing(), c.spacing);
  EXPECT_EQ(scan.record->aspectRatio(), c.aspect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SauceFlags,
    ::testing::Values(
        FlagCase{1, 1, 0x00, false, LetterSpacing::unspecified, AspectRatio::unspecified},
        FlagCase{1, 1, 0x01, true, LetterSpacing::unspecified, AspectRatio::unspecified},
        FlagCase{1, 1, 0x02, false, LetterSpacing::eightPixels, AspectRatio::unspecified},
        FlagCase{1, 1, 0x06, false, LetterSpacing::invalid, AspectRatio::unspecified},
        FlagCase{1, 1, 0x08, false, LetterSpacing::unspecified, AspectRatio::legacyStretch},
        FlagCase{1, 1, 0x18, false, LetterSpacing::unspecified, AspectRatio::invalid},
        FlagCase{1, 0, 0x01, true, LetterSpacing::unspecified, AspectRatio::unspecified},
        FlagCase{5, 40, 0x13, true, LetterSpacing::eightPixels, AspectRatio::square},
        // A RIP file or a bitmap has no text-mode flags: the same bits mean nothing here.
        FlagCase{1, 3, 0x13, false, LetterSpacing::unspecified, AspectRatio::unspecified},
        FlagCase{2, 0, 0x13, false, LetterSpacing::unspecified, AspectRatio::unspecified}));

TEST(Sauce, CommentBlockIsReadAndKeptOutOfTheArt) {
  SauceFields fields;
  // The blank middle comment must survive as an empty string, so that later lines keep their
  // places.
  fields.comments = {"First line of the comments", "", "third \xb0\xb1\xb2"};
  const std::string art = "art without an end-of-file mark\r\n";
  const SauceScan scan = scanFile(art + sauceBlock(fields));
  ASSERT_TRUE(scan.record);
  EXPECT_EQ(scan.record->comments,
            (std::vector<std::string>{"First line of the comments", "", "third \xb0\xb1\xb2"}));
  // With comments present the art ends before the comment block, not merely before the record.
  EXPECT_EQ(scan.artEnd, art.size());
}

TEST(Sauce, CommentCountReachingBeforeTheFileKeepsTheRecordWithoutComments) {
  SauceFields fields;
  // The size is a 5-byte header and 200 lines of 64 bytes. The count alone is set, with no comment
  // lines, so it points to before the start of the file.
  fields.commentCount = 200;  // 12805 bytes of comments in a file of a few hundred
  const std::string art = "tiny\r\n";
  const SauceScan scan = scanFile(art + sauceBlock(fields));
  ASSERT_TRUE(scan.record);
  EXPECT_EQ(scan.record->title, "Harbour Lights");
  EXPECT_TRUE(scan.record->comments.empty());
  EXPECT_EQ(scan.artEnd, art.size());
}

TEST(Sauce, CommentCountWithoutItsHeaderReadsNoComments) {
  SauceFields fields;
  fields.commentCount = 1;
  // The file is long enough for the 5 + 64 bytes claimed, so the length check alone can't refuse
  // the block. The missing header has to.
  const std::string art = std::string(100, 'x');  // 69 bytes where the block would be
  const SauceScan scan = scanFile(art + sauceBlock(fields));
  ASSERT_TRUE(scan.record);
  EXPECT_TRUE(scan.record->comments.empty());
  EXPECT_EQ(scan.artEnd, art.size());
}

TEST(Sauce, FilesWithoutASoundRecordHaveNone) {
  const std::string record = sauceBlock(SauceFields{});
  const std::string cases[] = {
      "",
      "plain art\r\n",
      record.substr(1),                          // one byte short: the ID is not 128 from the end
      record + "\r\n",                           // something after the record
      "SAUCE01" + record.substr(7),              // another version
      std::string("sauce00") + record.substr(7)  // the ID is case-sensitive
  };
  for (const std::string& file : cases) {
    const SauceScan scan = scanFile(file);
    EXPECT_FALSE(scan.record) << file;
    // With no record found, nothing may be cut off, so the art runs to the end of the file.
    EXPECT_EQ(scan.artEnd, file.size());
  }
}

TEST(Sauce, GarbageFieldsAreReadAsFarAsTheyAreSound) {
  std::string record = "SAUCE00";
  // The bytes are a fixed sequence starting 13, 110, 207. As 97 is odd, no value repeats within
  // 256 steps, so the fields get a wide mix. The valid ID in front makes the scan accept the
  // record and go on to decode them.
  for (int i = 0; record.size() < kSauceRecordSize; ++i)
    record.push_back(static_cast<char>((i * 97 + 13) & 0xFF));
  const SauceScan scan = scanFile(record);
  ASSERT_TRUE(scan.record);
  EXPECT_EQ(scan.record->date, std::nullopt);
  // 35 and 22 are the widths of the two text fields, so a longer result would have run into a
  // neighbouring field.
  EXPECT_LE(scan.record->title.size(), 35u);
  EXPECT_LE(scan.record->fontName.size(), 22u);
}

TEST(Sauce, DateIsEightDigitsOfARealMonthAndDay) {
  // A bad date costs only the date, not the record. "1999013 " has seven digits, "19991301" has
  // month 13 and "19990100" has day 0.
  const std::pair<std::string, std::optional<SauceDate>> cases[] = {
      {"19990130", SauceDate{1999, 1, 30}}, {"20241231", SauceDate{2024, 12, 31}},
      {"        ", std::nullopt},           {"1999013 ", std::nullopt},
      {"19991301", std::nullopt},           {"19990100", std::nullopt},
      {"1999-1-3", std::nullopt},           {std::string(8, '\0'), std::nullopt},
  };
  for (const auto& [field, expected] : cases) {
    SauceFields fields;
    fields.date = field;
    const SauceScan scan = scanFile(sauceBlock(fields));
    ASSERT_TRUE(scan.record);
    EXPECT_EQ(scan.record->date, expected) << field;
  }
}

TEST(Sauce, SizeIsGivenOnlyWhereTheTypeCarriesIt) {
  // A zero in a character-art record means the size was not given, so it reads as nullopt rather
  // than 0. Binary text takes its width from the file type instead: 80 gives 160 although the
  // width field is 0.
  const struct {
    std::uint8_t dataType, fileType;
    std::uint16_t width, height;
    std::optional<int> expectedWidth, expectedHeight;
  } cases[] = {
      {1, 1, 80, 25, 80, 25},
      {1, 1, 0, 0, std::nullopt, std::nullopt},
      {1, 3, 640, 350, std::nullopt, std::nullopt},  // RIP: pixels, not characters
      {5, 80, 0, 0, 160, std::nullopt},              // binary text: width is twice the type
      {6, 0, 132, 60, 132, 60},                      // XBin
  };
  for (const auto& c : cases) {
    SauceFields fields;
    fields.dataType = c.dataType;
    fields.fileType = c.fileType;
    fields.width = c.width;
    fields.height = c.height;
    const SauceScan scan = scanFile(sauceBlock(fields));
    ASSERT_TRUE(scan.record);
    // The int{} matters: a std::uint8_t would be streamed as a character, not a number.
    EXPECT_EQ(scan.record->width(), c.expectedWidth) << int{c.dataType} << "/" << int{c.fileType};
    EXPECT_EQ(scan.record->height(), c.expectedHeight) << int{c.dataType};
  }
}

// ---- The shared corpus: every file against what its manifest says of its record ----

namespace fs = std::filesystem;
const fs::path kCorpus = MERISKAD_CORPUS_DIR;

std::string readFile(const fs::path& path) {
  // Binary mode keeps CR LF pairs and byte 26 as they are on every platform, which the offsets
  // depend on. A file that can't be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Empty parts in the middle are kept, so column positions hold. An empty part after a final
// separator is dropped, because getline finds nothing left to read, and empty text gives no parts.
std::vector<std::string> splitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);)
    parts.push_back(part);
  return parts;
}

// The manifest's column "sauce(WxH,iCE,font)" is "-" for no record, else e.g.
// "80x23,iCE=Y,IBM VGA" with "-" for a blank font name.
TEST(SauceCorpus, EveryFileReadsAsItsManifestSays) {
  if (!fs::is_regular_file(kCorpus / "MANIFEST.tsv")) GTEST_SKIP() << "no corpus at " << kCorpus;
  std::ifstream manifest(kCorpus / "MANIFEST.tsv");
  std::string line;
  std::getline(manifest, line);
  const std::vector<std::string> header = splitOn(line, '\t');
  // The column is looked up by its heading, so it may move within the manifest. The file name is
  // still taken from the first column.
  const auto column = std::find(header.begin(), header.end(), "sauce(WxH,iCE,font)");
  ASSERT_NE(column, header.end());
  const auto sauceColumn = static_cast<std::size_t>(column - header.begin());
  int withRecord = 0, files = 0;
  while (std::getline(manifest, line)) {
    const std::vector<std::string> fields = splitOn(line, '\t');
    // Blank or short lines are passed over before they are counted as files.
    if (fields.size() <= sauceColumn) continue;
    const std::string bytes = readFile(kCorpus / fields[0]);
    const SauceScan scan = scanFile(bytes);
    ++files;
    SCOPED_TRACE(fields[0]);
    if (fields[sauceColumn] == "-") {
      EXPECT_FALSE(scan.record);
      continue;
    }
    ++withRecord;
    // This has to be an ASSERT, as the checks below dereference the record.
    ASSERT_TRUE(scan.record);
    // "80x23,iCE=Y,IBM VGA" splits into "80x23", "iCE=Y" and "IBM VGA", and the first of these
    // into 80 and 23.
    const std::vector<std::string> said = splitOn(fields[sauceColumn], ',');
    ASSERT_GE(said.size(), 3u);
    const std::vector<std::string> size = splitOn(said[0], 'x');
    EXPECT_EQ(scan.record->width(), std::stoi(size[0]));
    EXPECT_EQ(scan.record->height(), std::stoi(size[1]));
    EXPECT_EQ(scan.record->iceColours(), said[1] == "iCE=Y");
    EXPECT_EQ(scan.record->fontName, said[2] == "-" ? "" : said[2]);
    // Every one of them ends its art with byte 26 before the record.
    EXPECT_LE(bytes.find('\x1a'), scan.artEnd);
  }
  // Without these minimums, a manifest that was cut short or whose lines were all skipped would
  // pass with nothing checked.
  EXPECT_GE(files, 50);
  EXPECT_GE(withRecord, 17);
}

}  // namespace
}  // namespace meriskad
