#include "console/PrintableText.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace meriskad {
namespace {

TEST(PrintableText, OutsideTextIsShownAsItIsOnlyWhenPrintable) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain.ans", "plain.ans"},
      {"caf\xc3\xa9.ans", "caf\xc3\xa9.ans"},    // é stays
      {"\xe2\x96\x91.ans", "\xe2\x96\x91.ans"},  // ░ stays
      {"a\x1b[2Jb", "a\\x1B[2Jb"},               // no escape reaches the terminal
      {"bell\a", "bell\\x07"},                   //
      {"latin1-\xe9.ans", "latin1-\\xE9.ans"},   // not UTF-8
      {"c1-\xc2\x9b"
       "31m",
       "c1-\\xC2\\x9B31m"},                               // CSI as a C1 control
      {"\xe2\x80\xaegnp.exe", "\\xE2\\x80\\xAEgnp.exe"},  // right-to-left override
      {"a\xe2\x80\x8e"
       "z",
       "a\\xE2\\x80\\x8Ez"},  // left-to-right mark
      {"a\xe2\x80\x8f"
       "z",
       "a\\xE2\\x80\\x8Fz"},  // right-to-left mark
      {"a\xd8\x9c"
       "z",
       "a\\xD8\\x9Cz"},                            // Arabic letter mark
      {"over\xc0\xaflong", "over\\xC0\\xAFlong"},  // an overlong slash
      {"cut\xe2\x96", "cut\\xE2\\x96"},            // a character cut short
      {"del\x7f", "del\\x7F"},
  };
  for (const auto& [name, printable] : cases)
    EXPECT_EQ(printableText(name), printable) << name;
}

}  // namespace
}  // namespace meriskad
