#include "console/Terminfo.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/ScopedVariable.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {

void PrintTo(const TerminfoEntry& e, std::ostream* os) {
  const TerminalAbilities& a = e.abilities;
  *os << "{ech " << a.eraseCharacters << ", bce " << a.backgroundColourErase << ", csr "
      << a.scrollRegions << ", ri " << a.reverseIndex << ", 24-bit " << e.directColour << "}";
}

namespace {

using testing::ScopedVariable;

struct EntryCase {
  const char* term;
  TerminfoEntry expected;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.term;
}

class TerminfoEntries : public ::testing::TestWithParam<EntryCase> {};

// The real entries of Debian's ncurses-base and ncurses-term, read from the system's
// database: nothing of ours in between.
TEST_P(TerminfoEntries, GivesWhatTheEntrySays) {
  const ScopedVariable noPrivateDatabase("TERMINFO", nullptr);
  EXPECT_EQ(readTerminfo(GetParam().term), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Debian, TerminfoEntries,
    ::testing::Values(EntryCase{"xterm-256color", {{true, true, true, true}, false}},
                      EntryCase{"vt100", {{false, false, true, true}, false}},
                      EntryCase{"linux", {{true, true, true, true}, false}},
                      EntryCase{"dumb", {{false, false, false, false}, false}},
                      // Emacs's own terminal scrolls a region but has no reverse index.
                      EntryCase{"eterm", {{false, false, true, false}, false}},
                      // screen has no bce and no ECH; xterm-direct is xterm with RGB.
                      EntryCase{"screen", {{false, false, true, true}, false}},
                      EntryCase{"xterm-direct", {{true, true, true, true}, true}}),
    [](const auto& testInfo) {
      std::string name = testInfo.param.term;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

TEST(Terminfo, NoEntryGivesNothing) {
  EXPECT_EQ(readTerminfo("meriskad-no-such-terminal"), std::nullopt);
  EXPECT_EQ(readTerminfo(""), std::nullopt);
  EXPECT_EQ(readTerminfo(nullptr), std::nullopt);
}

// tmux's Tc flag and RGB given as a number, as people add them to entries of their own:
// compiled with tic into a private database that TERMINFO names.
TEST(Terminfo, TcAndANumericRgbSayTrueColourToo) {
  const testing::TempDirectory directory;
  const std::string source =
      directory.write("entries.ti",
                      "meriskad-tc|Tc on screen,\n\tTc, use=screen,\n"
                      "meriskad-rgb|RGB as the bits a colour,\n\tRGB#8, use=xterm-256color,\n");
  const std::string database = (directory.path() / "db").string();
  const std::string tic = "tic -x -o '" + database + "' '" + source + "' 2>/dev/null";
  ASSERT_EQ(std::system(tic.c_str()), 0) << tic;
  const ScopedVariable privateDatabase("TERMINFO", database.c_str());
  EXPECT_EQ(readTerminfo("meriskad-tc"), (TerminfoEntry{{false, false, true, true}, true}));
  EXPECT_EQ(readTerminfo("meriskad-rgb"), (TerminfoEntry{{true, true, true, true}, true}));
}

}  // namespace
}  // namespace meriskad
