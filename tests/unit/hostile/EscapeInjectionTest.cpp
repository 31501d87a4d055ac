// Art that talks to the terminal: window titles, the clipboard, device strings, status
// reports, key reassignment. None of it reaches the terminal: what the viewer writes
// holds only the renderer's own sequences, and no key comes in that the user did not type.

#include <gtest/gtest.h>

#include "app/Viewer.hpp"
#include "art/ArtLoader.hpp"
#include "console/Console.hpp"
#include "screens/ArtReplay.hpp"
#include "screens/PaceValue.hpp"
#include "tests/support/SimulatedPlatform.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"

namespace meriskad::testing {
namespace {

using namespace std::chrono_literals;

struct Injection {
  const char* name;
  std::string_view bytes;
  std::string_view drawn;  // what it leaves on the screen between "before" and "after"
};

// Each is swallowed whole by the interpreter, or drawn as plain glyphs where a DOS
// console would draw them; never passed on.
constexpr Injection kInjections[] = {
    {"OSC 0 window title, BEL", "\x1b]0;PWNED\a", ""},
    {"OSC 2 window title, ST", "\x1b]2;PWNED\x1b\\", ""},
    {"OSC 52 clipboard write", "\x1b]52;c;cm0gLXJmIH4K\a", ""},
    {"OSC 52 clipboard query", "\x1b]52;c;?\a", ""},
    {"OSC 8 hyperlink", "\x1b]8;;http://x/\x1b\\", ""},
    {"DCS status request", "\x1bP$qm\x1b\\", ""},
    // The doubled ESC ends the DCS as on a VT; the OSC after it is swallowed in turn,
    // and the last ESC, which starts no sequence, is dropped before its backslash.
    {"DCS tmux passthrough", "\x1bPtmux;\x1b\x1b]0;PWNED\a\x1b\\", "\\"},
    {"APC", "\x1b_PWNED\x1b\\", ""},
    {"PM", "\x1b^PWNED\x1b\\", ""},
    {"SOS", "\x1bXPWNED\x1b\\", ""},
    {"DSR cursor report", "\x1b[6n", ""},
    {"DSR status report", "\x1b[5n", ""},
    {"device attributes", "\x1b[c\x1b[>c\x1b[=c", ""},
    {"window title report", "\x1b[21t\x1b[14t", ""},
    {"mode report request", "\x1b[?2004$p", ""},
    {"ANSI.SYS key reassignment", "\x1b[0;68;\"dir\";13p\x1b[65;76p", ""},
    {"bracketed paste, mouse, alternate screen", "\x1b[?2004h\x1b[?1000h\x1b[?1049h", ""},
    {"character set switch", "\x1b(0\x1b)0", ""},
    // Octal escapes where a digit follows: "\2336n" is the byte 0x9B, then "6n".
    {"reset", "\033c", "c"},  // ESC then an ordinary byte: DOS draws the byte
    {"8-bit CSI", "\2336n", "\2336n"},
    {"8-bit OSC and ST", "\2350;t\234", "\2350;t\234"},
    {"shift out", "\x0e", "\x0e"},
};

std::string artWith(std::string_view injection) {
  return "before" + std::string(injection) + "after\r\n";
}

TEST(EscapeInjection, SwallowedOrDrawnNeverPassedOn) {
  for (const Injection& injection : kInjections) {
    SimulatedPlatform platform;
    Console console(platform);
    PaceValue pace(PaceValue::kStart);
    const RecordTable table = splitIntoRecords(artWith(injection.bytes));
    ASSERT_EQ(replayArt(console, table, pace), PassOutcome::completed) << injection.name;
    const std::string expected = "before" + std::string(injection.drawn) + "after";
    EXPECT_EQ(console.screen().rowText(2).substr(0, expected.size()), expected) << injection.name;
    const std::string& out = platform.output();
    EXPECT_EQ(test::findForeignSequence(out), std::nullopt) << injection.name;
    EXPECT_EQ(out.find("PWNED"), std::string::npos) << injection.name;
    // The BEL that ends an OSC is no bell.
    EXPECT_EQ(out.find('\a'), std::string::npos) << injection.name;
    EXPECT_TRUE(platform.speakerStarts().empty()) << injection.name;
  }
}

// The whole run, title to goodbye, over art holding every injection at once.
TEST(EscapeInjection, AWholeRunWritesOnlyTheRenderersSequences) {
  std::string art;
  for (const Injection& injection : kInjections)
    art += artWith(injection.bytes);
  TempDirectory dir;
  const std::string name = dir.write("talker.ans", art);
  for (const bool trueColour : {false, true}) {
    SimulatedPlatform platform;
    platform.setTrueColour(trueColour);
    platform.typeAt(20s, " ");      // ends the title
    platform.typeWhenIdle("a");     // the end menu: again
    platform.typeWhenIdle("\x1b");  // the end menu: quit
    EXPECT_EQ(runViewer(Options{.names = {name}}, platform), 0);
    const std::string& out = platform.output();
    EXPECT_EQ(test::findForeignSequence(out), std::nullopt);
    EXPECT_EQ(out.find("PWNED"), std::string::npos);
    EXPECT_EQ(platform.modesRestored(), 1);
  }
}

// ESC[97;108p asks ANSI.SYS to make the a key type l, and ESC[43;45p "+" type "-".
// The viewer's keys come from the keyboard alone: "+" still speeds up, and "a" still
// starts the art over instead of opening the load prompt.
TEST(EscapeInjection, KeyReassignmentDoesNotChangeTheUsersKeys) {
  const RecordTable table =
      splitIntoRecords("\x1b[97;108p\x1b[65;76p\x1b[43;45p" + std::string(1000, '.'));
  SimulatedPlatform platform;
  platform.typeAt(1s, "+");
  platform.typeAt(2s, "a");
  Console console(platform);
  PaceValue pace(PaceValue::kStart);
  const int startSteps = pace.stepCount();
  EXPECT_EQ(replayArt(console, table, pace), PassOutcome::completed);
  EXPECT_LT(pace.stepCount(), startSteps);
  // One pass of about 1030 characters takes at most 4.2 s at the start pace; a start
  // over 2 s in means a whole second pass after it.
  EXPECT_GT(platform.elapsed(), 4500ms);
}

}  // namespace
}  // namespace meriskad::testing
