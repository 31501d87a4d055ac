/*
 * Checks how an art file's details become an ordered list of names and values, and how such a list
 * becomes plain text. Most cases build a SAUCE block from chosen fields, parse it back into a
 * record and pass that to describeArt along with the command line's iCE choice. What is expected
 * therefore depends on the parser as well as on the wording. The last test hands infoText a list
 * of its own and needs no record.
 */
#include "art/ArtInfo.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/SauceBuilder.hpp"

namespace meriskad {
namespace {

using testing::SauceFields;

// The record is parsed from built bytes rather than filled in by hand. lineEnds keeps its default,
// which the first test expects to read as DOS.
ArtDetails detailsWith(const SauceFields& fields) {
  ArtDetails details;
  details.fileName = "art/harbour.ans";
  details.fileSize = 4711;
  details.sauce = findSauce(testing::sauceBlock(fields)).record;
  return details;
}

// Comparing whole vectors pins the order of the rows and rules out extra ones. Author, Date and
// Type are not set here, so they show the defaults of SauceFields.
TEST(ArtInfo, EveryFieldInWordsAndTheCommentsLast) {
  SauceFields fields;
  fields.title = "Harbour \xb0\xb1\xb2 Lights";  // shades, through the code page 437 table
  fields.group = "";
  fields.width = 160;
  fields.height = 50;
  // In the rows below, 0x01 gives iCE colours on, 0x04 the 9 pixel spacing and 0x08 the stretched
  // aspect.
  fields.flags = 0x01 | 0x04 | 0x08;
  fields.fontName = "Amiga Topaz 2+";
  fields.comments = {"first comment", "\x1b[2J"};
  const std::vector<InfoField> expected = {
      {"File", "art/harbour.ans"},
      {"File size", "4711 bytes"},
      {"Title", "Harbour ░▒▓ Lights"},
      {"Author", "tester"},
      {"Group", ""},
      {"Date", "1996-08-10"},
      {"Type", "ANSi"},
      {"Size", "160 × 50 (wider than the 80 columns shown)"},
      {"Font", "Amiga Topaz 2+ (not a PC font: shown with PC glyphs)"},
      {"iCE colours", "on"},
      {"Letter spacing", "9 pixels (the terminal's font sets the spacing)"},
      {"Aspect ratio", "stretched, as on a CRT"},
      {"Line ends", "DOS: CR to column 1, LF one row down"},
      {"Comment", "first comment"},
      {"Comment", "←[2J"},  // an escape in a comment is a glyph, never a sequence
  };
  EXPECT_EQ(describeArt(detailsWith(fields), IceColours::asRecorded), expected);
}

TEST(ArtInfo, WhatIsNotGivenSaysSo) {
  SauceFields fields;
  fields.date = "        ";
  fields.width = 0;
  fields.height = 0;
  fields.fontName = "";
  const std::vector<InfoField> info = describeArt(detailsWith(fields), IceColours::asRecorded);
  for (const char* name : {"Date", "Size", "Font", "Letter spacing", "Aspect ratio"}) {
    const auto field =
        std::find_if(info.begin(), info.end(), [&](const InfoField& f) { return f.name == name; });
    // Must be an ASSERT: the next line dereferences the iterator, which is undefined at end().
    ASSERT_NE(field, info.end()) << name;
    EXPECT_EQ(field->value, "not given") << name;
  }
}

// With sauce left unset, one SAUCE row stands in for all the record's rows.
TEST(ArtInfo, AFileWithoutARecordSaysSoWithItsNameAndSize) {
  ArtDetails details;
  details.fileName = "plain.ans";
  details.fileSize = 1;
  details.lineEnds = LineEnds::lineFeedOnly;
  EXPECT_EQ(describeArt(details, IceColours::asRecorded),
            (std::vector<InfoField>{{"File", "plain.ans"},
                                    {"File size", "1 byte"},
                                    {"SAUCE", "No SAUCE record"},
                                    {"Line ends", "LF only, each replayed as CR LF"}}));
  // A choice on the command line is worth telling: it is what the replay shows.
  const std::vector<InfoField> forced = describeArt(details, IceColours::on);
  EXPECT_NE(std::find(forced.begin(), forced.end(), InfoField{"iCE colours", "on (--ice)"}),
            forced.end());
}

// The option is named only where it changes the outcome: flag 1 with on stays "on", flag 0 with on
// becomes "on (--ice)".
TEST(ArtInfo, TheCommandLinesIceChoiceIsShownBesideTheRecords) {
  const struct {
    std::uint8_t flags;
    IceColours choice;
    const char* shown;
  } cases[] = {{1, IceColours::asRecorded, "on"},
               {0, IceColours::asRecorded, "off"},
               {0, IceColours::on, "on (--ice)"},
               {1, IceColours::on, "on"},
               {1, IceColours::off, "off (--no-ice)"}};
  for (const auto& c : cases) {
    SauceFields fields;
    fields.flags = c.flags;
    const std::vector<InfoField> info = describeArt(detailsWith(fields), c.choice);
    EXPECT_NE(std::find(info.begin(), info.end(), InfoField{"iCE colours", c.shown}), info.end())
        << c.shown;
  }
}

// An empty value leaves no blank after its colon, and the last line ends in a newline too.
TEST(ArtInfo, PlainTextIsOneNameAndValueALine) {
  EXPECT_EQ(infoText({{"Title", "Harbour"}, {"Group", ""}, {"Comment", "x"}}),
            "Title: Harbour\nGroup:\nComment: x\n");
}

}  // namespace
}  // namespace meriskad
