#include "tests/vterm/TerminalVocabulary.hpp"

#include <gtest/gtest.h>

namespace meriskad::test {
namespace {

class Accepted : public testing::TestWithParam<std::string> {};
TEST_P(Accepted, IsOurs) {
  EXPECT_EQ(findForeignSequence(GetParam()), std::nullopt);
}
INSTANTIATE_TEST_SUITE_P(Vocabulary, Accepted,
                         testing::Values("", "plain text ~", "\r\n\b\a", "\x1b[H\x1b[5H\x1b[25;80H",
                                         "\x1b[A\x1b[3B\x1b[C\x1b[12D",
                                         "\x1b[0m\x1b[5;93;46m\x1b[25;37;40m",
                                         "\x1b[38;2;170;85;0;48;2;0;0;0m",
                                         "\x1b[2J\x1b[?25l\x1b[?25h\x1b[?7l\x1b[?7h",
                                         "░▒▓█☺☼⌂\u00A0"));

class Rejected : public testing::TestWithParam<std::string> {};
TEST_P(Rejected, IsForeign) {
  EXPECT_NE(findForeignSequence("ok" + GetParam()), std::nullopt);
}
INSTANTIATE_TEST_SUITE_P(Vocabulary, Rejected,
                         testing::Values("\x1b[1m",             // bold
                                         "\x1b[38;5;196m",      // 256-colour
                                         "\x1b[38;2;300;0;0m",  // out of range
                                         "\x1b[38;2;1m",        // cut short
                                         "\x1b[K", "\x1b[3J", "\x1b[J", "\x1b[0;0H", "\x1b[1;2;3H",
                                         "\x1b[s", "\x1b[?1049h", "\x1b[?7;25h",
                                         "\x1b"
                                         "7",
                                         "\x1b[", "\x1b[12",
                                         std::string(1, '\x0F'),    // raw control byte
                                         "\t", "\x7F", "\xE2\x96",  // cut-short UTF-8
                                         "\xC0\xA0",                // overlong
                                         "\xE4\xB8\x80",  // U+4E00, not a code page 437 glyph
                                         "\xF0\x9F\x98\x80"));

TEST(TerminalVocabulary, SaysWhereTheForeignBytesAre) {
  EXPECT_EQ(findForeignSequence("ab\x1b[1mcd"), "foreign bytes at offset 2: \\x1B[1mcd");
}

}  // namespace
}  // namespace meriskad::test
