/*
 * Checks the file name prompt from raw keystrokes to a loaded table. Key bytes queued on a
 * simulated platform are turned by readLine into edited text on the console; askForFileName
 * reduces an answer to a name, and loadNamedFile fills the record table from it or throws. The
 * keys are queued before the call that reads them, because readLine returns only once Enter has
 * come. Time is simulated too, so a pause can be measured without waiting for it.
 */
#include "screens/LoadPrompt.hpp"

#include <gtest/gtest.h>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "console/Console.hpp"
#include "screens/LineEditor.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedPlatform;

// Leading blanks are skipped. A quote in first place then takes everything up to the next quote or
// the end, commas included; without one the name stops at the first comma, so an answer that
// starts with a comma names nothing.
TEST(FileNameFromAnswer, TakesTheNameAsTheLoadPromptReadsIt) {
  struct Case {
    std::string_view answer;
    std::string_view name;
  };
  const Case cases[] = {
      {"", ""},
      {"     ", ""},
      {",art.ans", ""},
      {"art.ans", "art.ans"},
      {"   art.ans", "art.ans"},
      {"art.ans  ", "art.ans  "},  // trailing blanks stay
      {"art.ans,rest", "art.ans"},
      {"my art.ans", "my art.ans"},
      {"\"a, b.ans\" ignored", "a, b.ans"},
      {"  \"x.ans\"", "x.ans"},
      {"\"unclosed, name", "unclosed, name"},
      {"\"\"", ""},
      {"a\"b.ans", "a\"b.ans"},  // a quote inside is an ordinary character
  };
  for (const Case& c : cases)
    EXPECT_EQ(fileNameFromAnswer(c.answer), c.name) << c.answer;
}

class LineEditorTest : public ::testing::Test {
 protected:
  SimulatedPlatform platform;
  Console console{platform};
  void SetUp() override {
    console.clearScreen();
    console.setColour(15, 0);
    console.moveCursor(24, 3);
  }
  std::string row(int r) const { return console.screen().rowText(r); }
};

TEST_F(LineEditorTest, EchoesTypedCharactersAndScrollsOnEnter) {
  platform.type("abc\r");
  EXPECT_EQ(readLine(console, kFilenamePrompt), "abc");
  // The prompt began at row 24, column 3, and Enter scrolled it up to row 23. Its ten characters
  // fill columns 3 to 12, so the first typed letter is in column 13, the cell whose colour is
  // checked below.
  EXPECT_EQ(row(23).substr(2, 13), "Filename? abc");
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(console.textScreen().cursor(), (Position{24, 1}));
  EXPECT_FALSE(console.textScreen().cursorVisible());
  EXPECT_EQ(console.screen().at(23, 13).foreground, 15);
}

TEST_F(LineEditorTest, BackspaceLeftArrowAndEscapeEdit) {
  // The backspace takes d, the left arrow takes c, x is typed and removed again by DEL, and y
  // makes aby.
  platform.type("abcd\b\x1b[Dx\x7fy\r");
  EXPECT_EQ(readLine(console, kFilenamePrompt), "aby");
  platform.type("hello");
  platform.typeAt(1s, "\x1b");  // a lone Escape erases everything typed
  platform.typeAt(2s, "ok\r");
  console.moveCursor(24, 3);
  EXPECT_EQ(readLine(console, kFilenamePrompt), "ok");
  EXPECT_EQ(row(23).substr(2, 20), "Filename? ok        ");
}

TEST_F(LineEditorTest, IgnoresKeysThatEditNothing) {
  platform.type("\b\x1b[D\x1b[C\x1b[3~\t\x1bOP\x01z\r");  // Tab without completion too
  EXPECT_EQ(readLine(console, kFilenamePrompt), "z");
}

TEST_F(LineEditorTest, TheSixtyEighthCharacterWrapsAndBackspaceCrossesTheRow) {
  // Typed text starts in column 13, so character 68 lands in column 80 and c opens the next row.
  // The three backspaces take c, b and one a, which leaves 66.
  platform.type(std::string(67, 'a') + "b" + "c");
  platform.typeAt(1s, "\b\b\b\r");
  // The 68th character filled column 80 and moved the typed row up to row 23; the
  // backspaces came back across the row, and Enter from row 23 scrolls nothing more.
  EXPECT_EQ(readLine(console, kFilenamePrompt), std::string(66, 'a'));
  EXPECT_EQ(row(23).substr(2, 10), "Filename? ");
  EXPECT_EQ(row(23).substr(12), std::string(66, 'a') + "  ");
  EXPECT_EQ(row(24), std::string(80, ' '));
}

TEST_F(LineEditorTest, HoldsAtMost255Characters) {
  // Characters past the 255th are dropped, not held back: after 300 of them a single backspace
  // leaves 254.
  platform.type(std::string(300, 'x') + "\b\r");
  EXPECT_EQ(readLine(console, kFilenamePrompt), std::string(254, 'x'));
}

TEST_F(LineEditorTest, ShowsTheCursorWhileWaiting) {
  platform.typeAt(1s, "\r");
  std::size_t before = platform.output().size();
  EXPECT_EQ(readLine(console, kFilenamePrompt), "");
  const std::string sent = platform.output().substr(before);
  EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos);
  EXPECT_GT(sent.rfind("\x1b[?25l"), sent.find("\x1b[?25h"));
}

class LoadPromptTest : public ::testing::Test {
 protected:
  SimulatedPlatform platform;
  Console console{platform};
  testing::TempDirectory dir;
  RecordTable table = splitIntoRecords("old art\r\n");

  void SetUp() override { console.clearScreen(); }
};

TEST_F(LoadPromptTest, AnEmptyAnswerClosesTheStreamsAndNamesNothing) {
  console.openConsoleStream();
  platform.type("   \r");
  EXPECT_EQ(askForFileName(console), "");
  EXPECT_FALSE(console.streamOpen());
}

TEST_F(LoadPromptTest, ANameIsLoadedWithTheCursorLeftAtTheTopLeft) {
  const std::string file = dir.write("New.ANS", "new\r\n");
  console.openConsoleStream();
  // The file was written as New.ANS. The name comes back exactly as typed, and the load still
  // finds the file.
  platform.type(dir.path().string() + "/new.ans\r");
  const std::string name = askForFileName(console);
  EXPECT_EQ(name, dir.path().string() + "/new.ans");
  loadNamedFile(console, table, name);
  EXPECT_EQ(table.record(1), "new\r\n");
  EXPECT_FALSE(console.streamOpen());
  EXPECT_EQ(console.textScreen().cursor(), (Position{1, 1}));
  EXPECT_EQ(console.textScreen().foreground(), 0);
}

TEST_F(LoadPromptTest, AFailedLoadLeavesTheTable) {
  EXPECT_THROW(loadNamedFile(console, table, "missing.ans"), LoadFailure);
  EXPECT_EQ(table.count(), 1U);
  EXPECT_EQ(table.record(1), "old art\r\n");
}

TEST_F(LoadPromptTest, TheErrorReportBeepsAndStaysFourSeconds) {
  console.moveCursor(25, 2);
  console.writeText("status");
  const auto start = platform.elapsed();
  recoverableLoadError(console);
  EXPECT_EQ(platform.speakerStarts(), std::vector<int>{110});  // the tone, at the start
  const TickClock ticks(platform.start());
  // Both ends are turned into tick numbers before subtracting, so the pause is checked as 73 whole
  // ticks, not as a duration.
  EXPECT_EQ(ticks.tickAt(platform.now()) - ticks.tickAt(platform.start() + start), 73);
  EXPECT_EQ(console.screen().rowText(24).substr(2, 59), std::string(59, ' '));
  EXPECT_EQ(console.screen().at(24, 3).foreground, 4);
  EXPECT_EQ(console.screen().rowText(25).substr(1, 6), "status");
}

TEST_F(LoadPromptTest, KeysTypedDuringTheErrorPauseStartTheNextAnswer) {
  platform.typeAt(2s, "ab");
  recoverableLoadError(console);
  EXPECT_EQ(console.screen().rowText(24).substr(2, 25), std::string(25, ' '));
  // These keys come only after the queued ones are used up, so the answer reads abc: the a and b
  // typed during the pause were neither lost nor echoed on row 24.
  platform.typeWhenIdle("c\r");
  console.setColour(15, 0);
  console.moveCursor(24, 3);
  EXPECT_EQ(readLine(console, kFilenamePrompt), "abc");
}

}  // namespace
}  // namespace meriskad
