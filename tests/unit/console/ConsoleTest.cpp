/*
 * Drives a console against a simulated platform and checks the result in three places: the 80 by
 * 25 grid of cells, the bytes sent to the terminal and the simulated clock. Keys and signals are
 * scheduled on the platform at set times, and the console's pauses and waits carry that clock
 * forward to them. Program text and the console stream draw on the same cells, each with a cursor
 * and pen of its own. A run that ends, by request or by signal, leaves the console as a
 * ProgramEnded exception. Where the cursor's final place matters, the output is fed to a terminal
 * emulator.
 */
#include "console/Console.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/support/SimulatedPlatform.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedPlatform;

// A copy of any of these would draw into the original's cells.
template <typename T>
constexpr bool kPinned = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T> &&
                         !std::is_move_constructible_v<T> && !std::is_move_assignable_v<T>;
// All four traits have to fail, so neither copying nor moving can slip in; a type that gains one
// stops the build here instead of failing a test.
static_assert(kPinned<Console>);
static_assert(kPinned<ConsoleDevice>);
static_assert(kPinned<TextScreen>);

// Gives each test a new console on a new platform. Tests that must prepare the platform before the
// console exists build both themselves.
class ConsoleTest : public ::testing::Test {
 protected:
  SimulatedPlatform platform;
  // Declared after platform because members are built in this order and destroyed in reverse, so
  // the platform is there for as long as the console uses it.
  Console console{platform};

  // Fills row r with the letter glyph + r - 1, so fillRows('A') gives 'A' on row 1, 'X' on row 24
  // and 'Y' on row 25, and a scroll shows as a changed letter. It writes 79 characters because
  // text reaching column 80 of row 24 would scroll the rows already filled.
  void fillRows(char glyph) {
    console.clearScreen();
    for (int row = 1; row <= 25; ++row) {
      console.moveCursor(row, 1);
      console.writeText(std::string(79, static_cast<char>(glyph + row - 1)));
    }
  }
  std::string row(int r) const { return console.screen().rowText(r); }
};

// Ten characters from column 75 would need column 84, so the whole text moves to row 6 instead of
// being split. Row 5 stays blank and the cursor ends after the text, in column 11.
TEST_F(ConsoleTest, WriteTextThatDoesNotFitStartsOnTheNextRow) {
  console.clearScreen();
  console.moveCursor(5, 75);
  console.writeText("0123456789");
  EXPECT_EQ(row(6).substr(0, 10), "0123456789");
  EXPECT_EQ(row(5), std::string(80, ' '));
  EXPECT_EQ(console.textScreen().cursor(), (Position{6, 11}));
}

// 77 characters from column 2 end in column 78, which leaves the cursor in column 79 with no wrap.
// Row 1 still holding 'A' shows that nothing scrolled.
TEST_F(ConsoleTest, KeyHelpLengthTextOnRow25ScrollsNothing) {
  fillRows('A');
  console.moveCursor(25, 2);
  console.writeText(std::string(77, '*'));
  EXPECT_EQ(row(25).substr(1, 77), std::string(77, '*'));
  EXPECT_EQ(row(1).substr(0, 79), std::string(79, 'A'));
  EXPECT_EQ(console.textScreen().cursor(), (Position{25, 79}));
}

// Columns 71 to 80 are filled exactly, so the text fits but the cursor has no column left. Rows 1
// to 24 move up at once: 'B' reaches row 1, the digits land on row 23 and row 24 is blank, while
// row 25 keeps its 'Y'.
TEST_F(ConsoleTest, TextEndingInColumn80OfRow24ScrollsRows1To24Only) {
  fillRows('A');
  console.moveCursor(24, 71);
  console.writeText("0123456789");
  EXPECT_EQ(row(1).substr(0, 79), std::string(79, 'B'));
  EXPECT_EQ(row(23).substr(70, 10), "0123456789");
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(row(25).substr(0, 79), std::string(79, 'Y'));
  EXPECT_EQ(console.textScreen().cursor(), (Position{24, 1}));
}

// Row 25 lies outside the scrolling rows, so a new line there goes back to row 24 and scrolls
// above it. The 'X' of row 24 moves to row 23, and 'Y' stays on row 25.
TEST_F(ConsoleTest, NewLineOnRow25MovesToRow24AndScrollsAboveIt) {
  fillRows('A');
  console.moveCursor(25, 10);
  console.newLine();
  EXPECT_EQ(console.textScreen().cursor(), (Position{24, 1}));
  EXPECT_EQ(row(23).substr(0, 79), std::string(79, 'X'));
  EXPECT_EQ(row(25).substr(0, 79), std::string(79, 'Y'));
}

TEST_F(ConsoleTest, ClearScreenInBlackErasesRow25Too) {
  fillRows('A');
  console.setColour(0, 0, 0);
  console.clearScreen();
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(row(r), std::string(80, ' '));
    // Blank glyphs alone would not show which colour the clear used, so one cell of each row is
    // checked for the black pen.
    EXPECT_EQ(console.screen().at(r, 40).foreground, 0);
  }
  EXPECT_EQ(console.textScreen().cursor(), (Position{1, 1}));
}

TEST_F(ConsoleTest, TheTwoCursorsAndPensNeverFollowEachOther) {
  console.clearScreen();
  console.openConsoleStream();
  // Puts the stream's cursor at row 10, column 20; the moveCursor and setColour calls below must
  // not disturb it.
  console.streamWrite("\x1b[10;20H");
  console.moveCursor(1, 1);
  console.setColour(1, 3);
  console.streamWrite("X");
  EXPECT_EQ(console.screen().at(10, 20).glyph, 'X');
  EXPECT_EQ(console.screen().at(10, 20).foreground, 7);  // the console's pen, not 1 on 3
  EXPECT_EQ(console.screen().at(10, 20).background, 0);
  // Resets the stream's pen and makes it red; the text screen must still hold 1 on 3.
  console.streamWrite("\x1b[0;31m");
  EXPECT_EQ(console.textScreen().foreground(), 1);
  EXPECT_EQ(console.textScreen().background(), 3);
  EXPECT_EQ(console.textScreen().cursor(), (Position{1, 1}));
}

// The decoder has to keep an unfinished sequence between writes. The four characters of "junk"
// move the stream cursor to column 5 first, so ending at 1,1 shows that the clear also sends it
// home.
TEST_F(ConsoleTest, SequenceSplitIntoSingleBytesActsAsOneWrite) {
  console.clearScreen();
  console.openConsoleStream();
  console.streamWrite("junk");
  for (char c : std::string("\x1b[2J"))
    console.streamWrite(std::string(1, c));
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_EQ(console.streamCursor(), (Position{1, 1}));
}

TEST_F(ConsoleTest, StreamOperationsOutsideTheirRulesFail) {
  EXPECT_THROW(console.streamWrite("x"), ConsoleFailure);
  console.openConsoleStream();
  EXPECT_THROW(console.openConsoleStream(), ConsoleFailure);
  console.closeConsoleStream();
  console.closeConsoleStream();  // closing a closed stream does nothing
  console.closeAllStreams();
  EXPECT_FALSE(console.streamOpen());
  // Values out of range are refused with the same exception as misuse of the stream: row 26 is one
  // past the last.
  EXPECT_THROW(console.setColour(32), ConsoleFailure);
  EXPECT_THROW(console.moveCursor(26, 1), ConsoleFailure);
}

TEST_F(ConsoleTest, EveryChangeIsOnTheTerminalInOneWriteBeforeTheCallReturns) {
  console.clearScreen();
  console.openConsoleStream();
  // Counted after the clear and the opening, so the difference is the single character's own
  // write.
  const std::size_t writes = platform.writeCount();
  console.streamWrite("A");
  EXPECT_EQ(platform.writeCount(), writes + 1);
  EXPECT_NE(platform.output().rfind('A'), std::string::npos);
}

// The platform's account of the terminal reaches the renderer: a clear on a vt100, which
// has no ECH, is written in blanks.
TEST(ConsoleTerminal, DrawsWithWhatThePlatformSaysTheTerminalCanDo) {
  SimulatedPlatform platform;
  const TerminalAbilities vt100{false, false, true, true};
  platform.setTerminalAbilities(vt100);
  Console console(platform);
  console.clearScreen();
  EXPECT_EQ(test::findForeignSequence(platform.output(), vt100), std::nullopt);
  EXPECT_GE(platform.output().size(), 2000U);  // every cell written
}

// At about 18.2 ticks a second, 0.5 s is 9.1 ticks and becomes 9, while 3 s is 54.6 and becomes
// 55: the length is rounded to the nearest tick, not cut off.
TEST(ConsolePause, PausesCountClockTicks) {
  struct Case {
    Seconds length;
    int ticks;
  };
  for (const Case c : {Case{0.3s, 5}, Case{0.5s, 9}, Case{1.5s, 27}, Case{3s, 55}, Case{4s, 73}}) {
    SimulatedPlatform platform;
    Console console(platform);
    TickClock ticks(platform.now());
    const auto startTick = ticks.tickAt(platform.now());
    console.pauseSeconds(c.length);
    EXPECT_EQ(ticks.tickAt(platform.now()) - startTick, c.ticks) << c.length.count() << " s";
  }
}

TEST(ConsolePause, TicksRoundHalfToEven) {
  const auto ticksIn = [](double seconds) { return wholeTicksIn(Seconds(seconds)).count(); };
  EXPECT_EQ(ticksIn(0), 0);
  EXPECT_EQ(ticksIn(0.5 / kTicksPerSecond), 0);  // exactly half a tick: down to even 0
  EXPECT_EQ(ticksIn(1.5 / kTicksPerSecond), 2);  // exactly one and a half: up to even 2
  // Half up would give 3 here; 2 is the even neighbour, which tells the two rules apart.
  EXPECT_EQ(ticksIn(2.5 / kTicksPerSecond), 2);
}

// The pause runs its full second without taking the key that arrives at 100 ms. The first poll
// then returns it, and the second finds nothing.
TEST(ConsolePause, AKeyTypedDuringAPauseWaitsForTheNextPoll) {
  SimulatedPlatform platform;
  platform.typeAt(100ms, "x");
  Console console(platform);
  console.pauseSeconds(1s);
  EXPECT_EQ(console.pollKey(), "x");
  EXPECT_EQ(console.pollKey(), "");
}

TEST(ConsoleKeys, PollKeyNeverWaitsAndDecodesExtendedKeys) {
  SimulatedPlatform platform;
  Console console(platform);
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(platform.elapsed(), 0ns);
  // ESC O P is what a terminal sends for F1; the three bytes must come out as one key.
  platform.typeAt(0ms, "\x1bOP");
  EXPECT_EQ(console.pollKey(), keys::kF1);
}

// An escape byte may be the start of a longer sequence, so the first poll reports nothing yet. The
// wait returns it as a key once the delay has run out with no byte following, within 20 ms of that
// moment.
TEST(ConsoleKeys, ALoneEscapeIsReportedOnceTheEscapeDelayHasPassed) {
  SimulatedPlatform platform;
  platform.typeAt(0ms, "\x1b");
  Console console(platform);
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(console.waitForKey(), "\x1b");
  EXPECT_GE(platform.elapsed(), KeyDecoder::kEscapeDelay);
  EXPECT_LE(platform.elapsed(), KeyDecoder::kEscapeDelay + 20ms);
}

// Reports still on their way when the wheel went off (the last notches of a scroll) are
// no key to whatever waits next; while it is on, they come in order with the other keys.
TEST(ConsoleKeys, WheelKeysComeOnlyWhileTheWheelIsOn) {
  SimulatedPlatform platform;
  Console console(platform);
  console.clearScreen();
  // In these mouse reports button 65 is a notch down and 64 a notch up, with an ordinary 'a'
  // between them.
  const std::string notches = "\x1b[<65;1;1Ma\x1b[<64;1;1M";
  platform.type(notches + "b");
  EXPECT_EQ(console.waitForKey(), "a");
  EXPECT_EQ(console.waitForKey(), "b");
  console.setMouseWheel(true);
  // typeAt counts from the start of the run, so elapsed() + 1ms puts the arrival just ahead of the
  // present, after the wheel was turned on.
  platform.typeAt(platform.elapsed() + 1ms, notches);
  EXPECT_EQ(console.waitForKey(), keys::kWheelDown);
  EXPECT_EQ(console.waitForKey(), "a");
  EXPECT_EQ(console.waitForKey(), keys::kWheelUp);
  platform.typeAt(platform.elapsed() + 1ms, notches + "c");
  // Returns true when a key is ready but leaves it in the queue, so the wheel reports are already
  // read when the wheel goes off and must still be dropped.
  ASSERT_TRUE(console.waitForKeyUntil(platform.start() + 1h));
  console.setMouseWheel(false);  // with the keys read but not taken
  EXPECT_EQ(console.waitForKey(), "a");
  EXPECT_EQ(console.waitForKey(), "c");
}

// A wait that asked is told of a resize as a key, once, before the keys typed after it;
// any other wait sees only the keys.
TEST(ConsoleKeys, AResizeIsAKeyOnlyWhileResizeKeysAreOn) {
  SimulatedPlatform platform;
  Console console(platform);
  console.clearScreen();
  // The resize and the key fall on the same millisecond, so the order in which they are told is
  // the console's choice and not the clock's.
  platform.signalAt(1ms, SimulatedPlatform::Signal::resize);
  platform.typeAt(1ms, "a");
  EXPECT_EQ(console.waitForKey(), "a");
  console.setResizeKeys(true);
  platform.signalAt(2ms, SimulatedPlatform::Signal::resize);
  platform.typeAt(2ms, "b");
  EXPECT_EQ(console.waitForKey(), keys::kTerminalResized);
  EXPECT_EQ(console.waitForKey(), "b");
  platform.signalAt(3ms, SimulatedPlatform::Signal::resize);
  ASSERT_TRUE(console.waitForKeyUntil(platform.start() + 1h));
  console.setResizeKeys(false);  // told to nobody: it went with the wait that asked
  platform.typeAt(4ms, "c");
  EXPECT_EQ(console.waitForKey(), "c");
}

// The interrupt at 1 s falls inside the pause, which still runs to its end. The next write throws
// before drawing, so column 3 stays blank, and the terminal's modes are restored exactly once.
TEST(ConsoleStop, AStopIsCarriedOutBeforeTheNextCharacterWritten) {
  SimulatedPlatform platform;
  platform.signalAt(1s, SimulatedPlatform::Signal::interrupt);
  Console console(platform);
  console.clearScreen();
  console.openConsoleStream();
  console.streamWrite("ab");
  console.pauseSeconds(2s);  // a pause alone leaves it pending
  EXPECT_TRUE(console.stopPending());
  EXPECT_THROW(console.streamWrite("c"), ProgramEnded);
  EXPECT_EQ(console.screen().rowText(1).substr(0, 3), "ab ");
  EXPECT_TRUE(console.endedByStop());
  EXPECT_EQ(platform.modesRestored(), 1);
}

// Every way of looking at the keyboard carries out a stop at once, a key typed or not.
TEST(ConsoleStop, EveryKeyPollAndWaitCarriesOutAStopAtOnce) {
  // A poll does not wait, so that case first pauses past the signal at 2 s; the other two are
  // already waiting when it comes.
  const std::vector<std::pair<const char*, std::function<void(Console&)>>> looks = {
      {"poll", [](Console& c) { c.pauseSeconds(3s), (void)c.pollKey(); }},
      {"wait", [](Console& c) { (void)c.waitForKey(); }},
      {"wait until", [](Console& c) { c.waitForKeyUntil(c.now() + 10s); }},
  };
  for (const auto& [name, look] : looks) {
    SimulatedPlatform platform;
    platform.signalAt(2s, SimulatedPlatform::Signal::interrupt);
    platform.typeAt(5s, "a");
    Console console(platform);
    EXPECT_THROW(look(console), ProgramEnded) << name;
    // The key is due at 5 s, so ending before 4 s shows that the stop ended the call and not the
    // key.
    EXPECT_LT(platform.elapsed(), 4s) << name;
    EXPECT_TRUE(console.endedByStop()) << name;
  }
}

// After a stop or a signal the shell's prompt comes on the row below the picture: the
// terminal's cursor at column 1 there, scrolled up a row when the picture reaches the bottom.
TEST(ConsoleStop, TheRunLeavesTheCursorBelowThePicture) {
  struct Case {
    const char* name;
    int lastRow;  // 0: nothing drawn
    SimulatedPlatform::Signal signal;
    Position cursor;
    int scrolled;
  };
  // A picture ending on row 10 leaves the cursor on row 11. One ending on row 25 has no row below
  // it, so the terminal scrolls once and the cursor stays on row 25. An empty picture leaves it at
  // 1,1.
  for (const Case& c : {Case{"stop", 10, SimulatedPlatform::Signal::interrupt, {11, 1}, 0},
                        Case{"terminate", 10, SimulatedPlatform::Signal::terminate, {11, 1}, 0},
                        Case{"bottom row", 25, SimulatedPlatform::Signal::interrupt, {25, 1}, 1},
                        Case{"empty", 0, SimulatedPlatform::Signal::interrupt, {1, 1}, 0}}) {
    SimulatedPlatform platform;
    platform.signalAt(1s, c.signal);
    Console console(platform);
    console.clearScreen();
    if (c.lastRow > 0) {
      // A blank in a colour counts as drawn; black blanks after it do not.
      console.setColour(7, 1);
      console.moveCursor(c.lastRow, 40);
      console.writeText(" ");
      console.setColour(7, 0);
      console.writeText("   ");
    }
    // Moves the cursor away from the last drawn row, so the final place must come from what was
    // drawn and not from where the cursor stood.
    console.moveCursor(3, 3);
    EXPECT_THROW((void)console.waitForKey(), ProgramEnded) << c.name;
    test::VtermScreen terminal;
    terminal.feed(platform.output());
    EXPECT_EQ(terminal.cursor(), c.cursor) << c.name;
    EXPECT_EQ(terminal.scrolledRows(), c.scrolled) << c.name;
    if (c.lastRow > 0) {
      // The coloured blank moves up with the scroll: drawn on row 25 and scrolled once, it is
      // found on row 24.
      EXPECT_EQ(terminal.cellBackground(c.lastRow - c.scrolled, 40).pcColour(), 1) << c.name;
    }
  }
}

// Unlike a stop, a program that ends by itself keeps its cursor: row 8 here, although the picture
// reaches row 20.
TEST(ConsoleEnd, EndProgramLeavesTheCursorWhereTheProgramPutIt) {
  SimulatedPlatform platform;
  Console console(platform);
  console.clearScreen();
  console.moveCursor(20, 1);
  console.writeText("art");
  console.moveCursor(8, 1);
  EXPECT_THROW(console.endProgram(), ProgramEnded);
  test::VtermScreen terminal;
  terminal.feed(platform.output());
  EXPECT_EQ(terminal.cursor(), (Position{8, 1}));
}

// An interrupt lets a pause finish, but a terminate cuts it short: the clock stands at 500 ms, not
// 10 s.
TEST(ConsoleEnd, TerminateEndsTheRunAtOnceFromAnySleep) {
  SimulatedPlatform platform;
  platform.signalAt(500ms, SimulatedPlatform::Signal::terminate);
  Console console(platform);
  console.clearScreen();
  EXPECT_THROW(console.pauseSeconds(10s), ProgramEnded);
  EXPECT_EQ(platform.elapsed(), 500ms);
  EXPECT_EQ(platform.modesRestored(), 1);
}

TEST(ConsoleEnd, EndProgramWaitsForTheToneAndSilencesTheSpeaker) {
  SimulatedPlatform platform;
  platform.setSpeakerAvailable(true);
  Console console(platform);
  console.playTone(110, Ticks(4));
  EXPECT_EQ(platform.elapsed(), 0ns);  // queued, not waited for
  EXPECT_TRUE(platform.speakerSounding());
  EXPECT_EQ(platform.speakerStarts(), std::vector<int>{110});
  EXPECT_THROW(console.endProgram(), ProgramEnded);
  // 4 ticks = 128 steps of 1/32 tick: about 0.22 s.
  EXPECT_NEAR(std::chrono::duration<double>(platform.elapsed()).count(), 4 / kTicksPerSecond, 1e-3);
  EXPECT_FALSE(platform.speakerSounding());
}

TEST(ConsoleEnd, WithoutASpeakerEachToneRingsTheTerminalBell) {
  SimulatedPlatform platform;
  Console console(platform);
  console.playTone(110, Ticks(4));
  // Compares the whole output, so the bell is the only thing written, by the start as well as by
  // the tone.
  EXPECT_EQ(platform.output(), "\a");
}

TEST(ConsoleEnd, BeforeTheFirstClearMessagesArePlainLinesAtTheShellsCursor) {
  SimulatedPlatform platform;
  Console console(platform);
  console.setColour(4);
  console.writeText("ERROR");
  console.newLine();
  console.setColour(7);
  EXPECT_THROW(console.endProgram(), ProgramEnded);
  const std::string& out = platform.output();
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[H"), std::string::npos);
  EXPECT_NE(out.find("ERROR"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
  // PC colour 4 is red, which ANSI numbers 1, hence 31: the two schemes swap the red and blue
  // bits.
  EXPECT_NE(out.find(";31;40m"), std::string::npos);  // red
}

// At the start the console asks once whether the terminal can show a frame whole (mode
// 2026), with a short deadline; where it can, frames of a row or more go out inside
// CSI ? 2026 h and l, and a replay's frame of a character or two as it is.
TEST(ConsoleStart, FramesGoOutWholeWhereTheTerminalAnswersForMode2026) {
  for (const bool answers : {true, false}) {
    SimulatedPlatform platform;
    // The reply's 2 says that the terminal knows mode 2026 and has it off at present. With no
    // reply the console must do without it.
    if (answers) platform.answerQuestionsWith("\x1b[?2026;2$y\x1b[?62;c");
    Console console(platform);
    EXPECT_EQ(platform.questionsAsked(), kStartQuestions);
    EXPECT_EQ(console.terminal().synchronizedOutput, answers);
    console.clearScreen();
    const std::size_t before = platform.output().size();
    {
      // The inner braces end the hold before the output is read, so the ten rows are to be out by
      // then, between one frameStart and frameEnd where the terminal answered.
      const Console::HeldFrames held(console);
      for (int row = 1; row <= 10; ++row) {
        console.moveCursor(row, 1);
        console.writeText(std::string(60, static_cast<char>('A' + row)));
      }
    }
    const std::string frame = platform.output().substr(before);
    ASSERT_GT(frame.size(), 256U);
    // Written after the hold has ended, this single character is a small frame of its own and must
    // go out without the markers.
    console.writeText("x");
    const std::string character = platform.output().substr(before + frame.size());
    if (answers) {
      EXPECT_TRUE(frame.starts_with(Renderer::frameStart)) << frame;
      EXPECT_TRUE(frame.ends_with(Renderer::frameEnd)) << frame;
    } else {
      EXPECT_EQ(platform.output().find(Renderer::frameStart), std::string::npos);
    }
    EXPECT_EQ(character.find(Renderer::frameStart), std::string::npos) << character;
    EXPECT_EQ(test::findForeignSequence(platform.output()), std::nullopt);
  }
}

}  // namespace
}  // namespace meriskad
