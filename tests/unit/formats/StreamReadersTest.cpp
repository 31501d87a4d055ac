// The stream formats, translated and then drawn by the console device as the replay
// draws them: what counts is the screen they leave.

#include <gtest/gtest.h>

#include "console/ConsoleDevice.hpp"
#include "console/ScreenCells.hpp"
#include "formats/ArtFormat.hpp"
#include "formats/StreamReaders.hpp"

namespace meriskad {
namespace {

// Cap on the translators' output: 1,048,576 bytes, far more than these cases yield, so it cuts
// nothing short.
constexpr std::size_t kNoLimit = 1 << 20;

struct Drawn {
  ScreenCells cells;
  Position cursor;
};

// The device draws straight into drawn.cells, but the cursor is its own: it has to be copied out
// after the write, before the device goes out of scope.
Drawn draw(std::string_view consoleBytes) {
  Drawn drawn;
  ConsoleDevice device(drawn.cells);
  device.write(consoleBytes);
  drawn.cursor = device.cursor();
  return drawn;
}

// The expected side goes through the same device untranslated, so translated bytes may differ from
// the ANSI as long as the screen and cursor come out the same.
Drawn drawAnsi(std::string_view ansi) {
  return draw(ansi);
}

std::string rowStart(const Drawn& drawn, int row, std::size_t length) {
  return drawn.cells.rowText(row).substr(0, length);
}

// The name ends up in the test's name, so GoogleTest needs it unique and without spaces or
// punctuation.
struct PcBoardCase {
  const char* name;
  std::string pcBoard;
  std::string sameAsAnsi;
};

class PcBoardCodes : public ::testing::TestWithParam<PcBoardCase> {};

TEST_P(PcBoardCodes, DrawLikeTheirAnsi) {
  const Drawn translated = draw(translatePcBoard(GetParam().pcBoard, kNoLimit).bytes);
  const Drawn expected = drawAnsi(GetParam().sameAsAnsi);
  EXPECT_EQ(translated.cells, expected.cells) << rowStart(translated, 1, 20);
  // Checked apart from the cells, since a wrong move after the last character drawn would leave
  // them equal.
  EXPECT_EQ(translated.cursor, expected.cursor);
}

// The first hex digit is the background, the second the foreground: 1F is bright white on blue,
// 1;37;44. In 8C the background's top bit turns into blink and black remains. Columns count from
// 1, so POS:10 is a return and 9 to the right, while POS:1 is the return alone, because ANSI takes
// a move of 0 as 1. Codes that are malformed or cut short stay as text.
INSTANTIATE_TEST_SUITE_P(
    , PcBoardCodes,
    ::testing::Values(PcBoardCase{"Colours", "@X1Fhi@X0Ego", "\x1b[0;1;37;44mhi\x1b[0;1;33;40mgo"},
                      PcBoardCase{"LowerCaseHex", "@X4ared", "\x1b[0;1;32;41mred"},
                      PcBoardCase{"BlinkBitOfTheBackground", "@X8Cx", "\x1b[0;1;5;31;40mx"},
                      PcBoardCase{"Clear", "junk@CLS@top", "junk\x1b[2Jtop"},
                      PcBoardCase{"Column", "abc@POS:10@x", "abc\r\x1b[9Cx"},
                      PcBoardCase{"ColumnOne", "abc@POS:1@x", "abc\rx"},
                      PcBoardCase{"LiteralAt", "me@@home", "me@home"},
                      PcBoardCase{"NotACode", "@XZ1 @USER@ @POS:x@ @POS:@",
                                  "@XZ1 @USER@ @POS:x@ @POS:@"},
                      PcBoardCase{"CutShortAtTheEnd", "ok@X1", "ok@X1"},
                      PcBoardCase{"AnsiStillWorks", "\x1b[31mred@X07\x1b[2Cx",
                                  "\x1b[31mred\x1b[0;37;40m\x1b[2Cx"}),
    [](const auto& param) { return std::string(param.param.name); });

struct AvatarCase {
  const char* name;
  std::string avatar;
  std::string sameAsAnsi;
};

class AvatarCommands : public ::testing::TestWithParam<AvatarCase> {};

TEST_P(AvatarCommands, DrawLikeTheirAnsi) {
  const Drawn translated = draw(translateAvatar(GetParam().avatar, kNoLimit).bytes);
  const Drawn expected = drawAnsi(GetParam().sameAsAnsi);
  EXPECT_EQ(translated.cells, expected.cells) << rowStart(translated, 1, 20);
  EXPECT_EQ(translated.cursor, expected.cursor);
}

// Literals are split after a hex escape where the next letter would be read as another hex digit.
// RepeatNothing gives its length, 5, because its count is a zero byte that would otherwise end the
// string. Attribute 9E draws like 1E, bright yellow on blue: its top bit is dropped, and blink
// comes only from the separate command 16 02. A command cut short draws nothing.
INSTANTIATE_TEST_SUITE_P(
    , AvatarCommands,
    ::testing::Values(AvatarCase{"ClearSetsCyan", "junk\x0Ctext", "junk\x1b[2J\x1b[0;36mtext"},
                      AvatarCase{"Repeat", "<\x19-\x05>", "<----->"},
                      AvatarCase{"RepeatNothing", std::string("<\x19-\0>", 5), "<>"},
                      AvatarCase{"Attribute",
                                 "\x16\x01\x1E"
                                 "hi",
                                 "\x1b[0;1;33;44mhi"},
                      AvatarCase{"AttributeBlinkOnlyThroughB",
                                 "\x16\x01\x9E"
                                 "a\x16\x02"
                                 "b",
                                 "\x1b[0;1;33;44ma\x1b[5mb"},
                      AvatarCase{"Moves",
                                 "\x16\x08\x05\x0A"
                                 "a\x16\x03"
                                 "b\x16\x04\x16\x04"
                                 "c\x16\x05\x16\x05"
                                 "d\x16\x06"
                                 "e",
                                 "\x1b[5;10Ha\x1b[Ab\x1b[B\x1b[Bc\x1b[D\x1b[Dd\x1b[Ce"},
                      AvatarCase{"ClearToEndOfLine",
                                 "abcdef\r\x16\x01\x10\x16\x07"
                                 "x",
                                 "abcdef\r\x1b[0;30;44m\x1b[Kx"},
                      AvatarCase{"CutShort", "ok\x16\x08\x05", "ok"},
                      // Byte 26 ends the file only where a command may start.
                      AvatarCase{"EndOfFileMark", "ok\x1a\x19-\x05", "ok"},
                      AvatarCase{"RepeatCountOf26", "<\x19-\x1a>",
                                 "<" + std::string(26, '-') + ">"},
                      AvatarCase{"AttributeOf26",
                                 "\x16\x01\x1a"
                                 "hi",
                                 "\x1b[0;1;32;44mhi"},
                      AvatarCase{"AnsiStillWorks", "\x1b[32mgreen", "\x1b[32mgreen"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Avatar, RepeatCodesCannotGrowPastTheLimit) {
  std::string bomb;
  for (int i = 0; i < 10000; ++i)
    bomb += "\x19#\xFF";
  // The input asks for 10,000 times 255 characters. The limit falls inside a repeat: 19 whole ones
  // make 4,845 bytes and the twentieth is cut after 155.
  const TranslatedStream stream = translateAvatar(bomb, 5000);
  EXPECT_EQ(stream.bytes.size(), 5000U);
  EXPECT_EQ(stream.bytes.find_first_not_of('#'), std::string::npos);
}

TEST(Utf8Art, MapsEachCharacterBackToItsGlyphAndCountsTheOnesWithout) {
  const TranslatedStream stream = translateUtf8("\x1b[1;31m█▓▒░ ╔═╗ ☺ é 中 ok", kNoLimit);
  // Escape sequences pass through untouched, while é becomes its code page 437 byte, 82. Only 中
  // has no glyph there, hence the single question mark and the count of 1.
  EXPECT_EQ(stream.bytes, "\x1b[1;31m\xDB\xB2\xB1\xB0 \xC9\xCD\xBB \x01 \x82 ? ok");
  EXPECT_EQ(stream.unmappedCharacters, 1U);
}

// The glyphs on the bytes the console acts on would move the cursor or start a sequence.
TEST(Utf8Art, GlyphsOfControlBytesAreDrawnAsQuestionMarks) {
  const TranslatedStream stream = translateUtf8("←◘○◙♪•♥", kNoLimit);
  // The first six glyphs sit on escape, backspace, tab, line feed, carriage return and bell. The
  // heart's byte, 3, is one the console draws, so it stays.
  EXPECT_EQ(stream.bytes, "??????\x03");
  EXPECT_EQ(stream.unmappedCharacters, 6U);
}

TEST(Utf8Art, MalformedBytesAreQuestionMarksOneEach) {
  const TranslatedStream stream = translateUtf8(
      "a\xE2\x96"
      "b\xC0\xAF"
      "c\xED\xA0\x80",
      kNoLimit);
  // Two marks for a sequence broken off by b, two for an overlong form, three for an encoded
  // surrogate. Reading resumes right after each bad byte, so b and c survive.
  EXPECT_EQ(stream.bytes, "a??b??c???");
  EXPECT_EQ(stream.unmappedCharacters, 7U);
}

struct LooksCase {
  const char* name;
  std::string bytes;
  bool utf8Art;
};

class Utf8Detection : public ::testing::TestWithParam<LooksCase> {};

TEST_P(Utf8Detection, NeedsWellFormedUtf8WithBoxOrBlockCharacters) {
  EXPECT_EQ(looksLikeUtf8Art(GetParam().bytes), GetParam().utf8Art);
}

// One stray or unfinished sequence rules the whole text out, however many blocks come before it,
// and valid UTF-8 such as café is not enough without a drawing character.
INSTANTIATE_TEST_SUITE_P(, Utf8Detection,
                         ::testing::Values(LooksCase{"Blocks", "\x1b[31m██▄▄ hi", true},
                                           LooksCase{"BoxDrawing", "╔═╗\r\n╚═╝", true},
                                           LooksCase{"PlainAscii", "hello\r\n", false},
                                           LooksCase{"Cp437Blocks", "\xDB\xDB\xB2\xB1", false},
                                           LooksCase{"Utf8WithoutDrawing", "café", false},
                                           LooksCase{"OneBadByte", "██\xDB", false},
                                           LooksCase{"CutAtTheEnd", "██\xE2\x96", false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace meriskad
