// What a person sees when the program starts: the one-line refusals at the shell's
// cursor, and the title when a file was found (its name matched without regard to case).

#include <gtest/gtest.h>

#include <ostream>

#include <fstream>
#include <sstream>

#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/support/TimeBounds.hpp"

namespace meriskad::e2e {
namespace {

// Four lines of an earlier shell session; the program starts on row 5.
constexpr std::string_view kShellBefore = "$ ls\r\nart  notes.txt\r\n$ echo hi\r\nhi\r\n";
constexpr std::string_view kShellRows[] = {"$ ls", "art  notes.txt", "$ echo hi", "hi"};

struct RefusalCase {
  const char* label;
  std::vector<std::string> arguments;
  std::string_view message;
  int status = 1;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.label;
}

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, RedLineAtTheShellCursorAndNothingElseChanges) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("empty.ans", "");
  dir.write("good.ans", "fine art\r\n");
  std::filesystem::create_directory(dir.path() / "folder.ans");

  ViewerOptions options;
  options.arguments = GetParam().arguments;
  options.workingDirectory = dir.path().string();
  options.shellBefore = std::string(kShellBefore);
  ViewerSession session(options);
  const auto exit = session.waitExit(10s);

  const std::string_view message = GetParam().message;
  const int length = static_cast<int>(message.size());
  EXPECT_EQ(session.textAt(5, 1, 80), std::string(message) + std::string(80 - message.size(), ' '))
      << session.dump();
  EXPECT_TRUE(rowColoursAre(session.screen(), 5, 1, length, 4, 0));
  // Untouched: the shell's lines above, in the terminal's own colours, and all below.
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(session.textAt(row, 1, static_cast<int>(kShellRows[row - 1].size())),
              kShellRows[row - 1]);
    EXPECT_EQ(seenCell(session.screen(), row, 1).foreground, -1) << "row " << row;
  }
  for (int row = 6; row <= 25; ++row)
    EXPECT_TRUE(session.rowBlank(row)) << "row " << row;
  EXPECT_EQ(session.screen().cursor(), (Position{6, 1}));
  EXPECT_EQ(session.screen().scrolledRows(), 0);
  // No title, no clearing: the program never took over the screen.
  EXPECT_EQ(session.pty().transcript().find("\x1b[2J"), std::string::npos);
  expectTerminalGivenBack(session, exit, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    , RefusalTest,
    ::testing::Values(RefusalCase{"NoArgument", {}, "ERROR: Must Include Filename."},
                      RefusalCase{"OnlyBlanks", {"   "}, "ERROR: Must Include Filename."},
                      RefusalCase{"MissingFile", {"nothing.ans"}, "ERROR: Incorrect Filename."},
                      RefusalCase{"EmptyFile", {"empty.ans"}, "ERROR: Incorrect Filename."},
                      RefusalCase{"Directory", {"folder.ans"}, "ERROR: Incorrect Filename."},
                      // Two words are one name with a blank in it, which names no file here.
                      RefusalCase{"SecondWordStaysInTheName",
                                  {"good.ans", "extra"},
                                  "ERROR: Incorrect Filename."}),
    [](const auto& test) { return std::string(test.param.label); });

// The title's last picture, rows 2 to 23, as the title's own fixture draws it.
std::vector<std::string> titleFigure() {
  std::ifstream in(std::string(kSourceDir) + "/tests/fixtures/title_screen.txt");
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);)
    rows.push_back(line);
  return rows;
}

TEST(TitleTest, NameFoundWithoutRegardToCasePlaysTheTitleThenTheArt) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("Art/Some.ANS", "\x1b[1;33mCASE FOUND\r\n");
  ViewerOptions options;
  options.clock = ViewerClock::real;  // the title's own timing
  options.arguments = {"art/some.ans"};
  options.workingDirectory = dir.path().string();
  ViewerSession session(options);

  // The prompt typed on the drawn screen, in white, about 1.5 s in.
  ASSERT_TRUE(session.waitForText(16, 15, "A:\\>", 10s)) << session.dump();
  EXPECT_TRUE(rowColoursAre(session.screen(), 16, 15, 18, 15, 0));

  const std::string notice = "If you did not see the piece of art...you're fucked!";
  ASSERT_TRUE(session.waitForText(25, 16, notice, kTitleTimeout)) << session.dump();
  EXPECT_TRUE(rowColoursAre(session.screen(), 25, 16, 67, 7, 0));

  ASSERT_TRUE(session.waitForTitleKeyWait()) << session.dump();
  const auto cpuWaiting = session.pty().cpuTimeSoFar();
  EXPECT_TRUE(rowColoursAre(session.screen(), 25, 28, 56, 14, 0));
  EXPECT_TRUE(session.textAt(25, 1, 27) == std::string(27, ' ') &&
              session.textAt(25, 57, 24) == std::string(24, ' '))
      << "the notice was not erased: " << session.rowText(25);

  const std::vector<std::string> figure = titleFigure();
  ASSERT_EQ(figure.size(), 22u);
  for (int row = 2; row <= 23; ++row)
    EXPECT_EQ(session.rowText(row), figure[static_cast<std::size_t>(row - 2)]) << "row " << row;
  EXPECT_TRUE(session.rowBlank(1));
  EXPECT_TRUE(session.rowBlank(24));
  // A few colours of the finished picture.
  EXPECT_TRUE(rowColoursAre(session.screen(), 10, 20, 34, 13, 1));  // M E R I S K A D
  EXPECT_TRUE(rowColoursAre(session.screen(), 11, 22, 33, 12, 1));  // Version 1.00
  EXPECT_TRUE(rowColoursAre(session.screen(), 13, 18, 37, 14, 1));  // ANSI Viewing Program
  EXPECT_TRUE(rowColoursAre(session.screen(), 16, 16, 37, 4, 7));   // the credit
  EXPECT_TRUE(rowColoursAre(session.screen(), 2, 15, 66, 9, 0));    // the cabinet's top
  EXPECT_EQ(session.screen().scrolledRows(), 0);

  // The checks above took a moment of the key wait: it polls without spinning.
  session.pty().pump(500ms);
  EXPECT_LT(session.pty().cpuTimeSoFar() - cpuWaiting, testing::timeBound(100ms))
      << "the title's key wait spins";
  ASSERT_TRUE(session.pty().running());

  session.send("x");
  ASSERT_TRUE(session.waitForText(2, 1, "CASE FOUND", 10s)) << session.dump();
  EXPECT_TRUE(rowColoursAre(session.screen(), 2, 1, 10, 14, 0));
  session.send("\x1b");
  expectTerminalGivenBack(session, session.waitExit(10s));
}

}  // namespace
}  // namespace meriskad::e2e

namespace meriskad::e2e {
namespace {

// A locale of another character set is named once, at the shell's cursor, and the run
// goes on in UTF-8 (here to the refusal, which never clears the screen).
TEST(LocaleTest, ALocaleThatIsNotUtf8IsNamedOnceAndTheRunGoesOn) {
  MERISKAD_REQUIRE_VIEWER();
  ViewerOptions options;
  options.clock = ViewerClock::real;  // the notice is the real main()'s; no title is played
  options.environment = {"LANG=C"};
  options.shellBefore = std::string(kShellBefore);
  ViewerSession session(options);
  const auto exit = session.waitExit(10s);
  const std::string notice =
      "meriskad: the locale's character set is not UTF-8; drawing in UTF-8 anyway";
  EXPECT_EQ(session.textAt(5, 1, static_cast<int>(notice.size())), notice) << session.dump();
  EXPECT_EQ(session.textAt(6, 1, 29), "ERROR: Must Include Filename.") << session.dump();
  const std::string& transcript = session.pty().transcript();
  EXPECT_EQ(transcript.find(notice), transcript.rfind(notice)) << "named more than once";
  expectTerminalGivenBack(session, exit, 1);
}

}  // namespace
}  // namespace meriskad::e2e
