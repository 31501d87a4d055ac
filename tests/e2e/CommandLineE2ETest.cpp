// The command line seen from a shell: --help and --version print their text and
// nothing else, a usage error says what is wrong and exits 2, and neither touches the
// terminal's modes; the options that change a run change the real one.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "screens/EndMenu.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad::e2e {
namespace {

// Text as the terminal's line discipline delivers it: every LF as CR LF.
std::string asTyped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct ShellCase {
  const char* label;
  std::vector<std::string> arguments;
  int status;
  std::string output;  // everything the program writes, stdout and stderr
};

void PrintTo(const ShellCase& c, std::ostream* os) {
  *os << c.label;
}

class AnswerWithoutViewing : public ::testing::TestWithParam<ShellCase> {};

TEST_P(AnswerWithoutViewing, WritesOnlyItsTextAndLeavesTheModes) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("a.ans", "art\r\n");
  ViewerOptions options;
  options.arguments = GetParam().arguments;
  options.workingDirectory = dir.path().string();
  ViewerSession session(options);
  const auto exit = session.waitExit(5s);
  ASSERT_TRUE(exit.has_value()) << session.dump();
  EXPECT_TRUE(exit->exitedWith(GetParam().status)) << exit->describe();
  // Not one byte besides the text: no raw mode, no screen set-up, no restore.
  EXPECT_EQ(session.pty().transcript(), asTyped(GetParam().output));
  EXPECT_EQ(session.pty().modesNow(), session.pty().modesAtStart())
      << "now " << session.pty().modesNow().describe() << "\nwas "
      << session.pty().modesAtStart().describe();
}

std::string usageError(std::string_view what) {
  return "meriskad: " + std::string(what) + "\nTry 'meriskad --help'.\n";
}

INSTANTIATE_TEST_SUITE_P(
    , AnswerWithoutViewing,
    ::testing::Values(
        ShellCase{"Help", {"--help"}, 0, usageText()},
        ShellCase{"ShortHelpBeforeAFile", {"-h", "a.ans"}, 0, usageText()},
        ShellCase{"Version", {"--version"}, 0, versionText()},
        ShellCase{"ShortVersion", {"-V"}, 0, versionText()},
        ShellCase{"UnknownOption", {"--x", "a.ans"}, 2, usageError("unknown option '--x'")},
        ShellCase{"BadPace",
                  {"--pace=42", "a.ans"},
                  2,
                  usageError("invalid value '42' for '--pace' (1 to 41 steps)")},
        ShellCase{
            "MissingValue", {"--colors"}, 2, usageError("option '--colors' needs a value (WHEN)")},
        ShellCase{"EscapeInAnOption",
                  {"--\x1b]0;owned\x07"},
                  2,
                  usageError("unknown option '--\\x1B]0;owned\\x07'")}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(CommandLineE2E, NoTitleAndDoubleDashViewADashedNameAtOnce) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("-x.ans", "\x1b[1;33mDASHED NAME\r\n");
  ViewerOptions options;
  options.arguments = {"--no-title", "--", "-x.ans"};
  options.workingDirectory = dir.path().string();
  ViewerSession session(options);
  // The art at its start pace, 12 characters: well under the title's first second.
  ASSERT_TRUE(session.waitForText(2, 1, "DASHED NAME", 3s)) << session.dump();
  ASSERT_TRUE(session.waitForText(25, 2, kEndMenuText, 3s)) << session.dump();
  EXPECT_EQ(session.pty().transcript().find(kContinuePrompt), std::string::npos);
  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit(5s));
}

}  // namespace
}  // namespace meriskad::e2e
