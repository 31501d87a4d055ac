// Hostile art through the real binary in a pseudo-terminal: what the terminal gets is
// the renderer's own bytes and nothing of the art's, endless input still quits at the
// user's key, and a file that never delivers still lets Ctrl+C through.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "screens/EndMenu.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/support/TimeBounds.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"

namespace meriskad::e2e {
namespace {

// Window title, clipboard, device strings and every report a terminal would answer.
constexpr std::string_view kTalkingArt =
    "\x1b[2J\x1b[3;5Hbefore"
    "\x1b]0;PWNED\a\x1b]2;PWNED\x1b\\\x1b]52;c;UFdORUQK\a\x1b]52;c;?\a"
    "\x1bP$qm\x1b\\\x1b_PWNED\x1b\\\x1b^PWNED\x1b\\"
    "\x1b[6n\x1b[5n\x1b[c\x1b[>c\x1b[21t\x1b[?2004$p\x1b[65;76p\x1b[0;68;\"dir\";13p"
    "\x1b[?1000h\x1b[?2004h\x1b[?1049h\x1b(0\x1b[?7h"
    "after\r\n";

ViewerOptions viewing(const testing::TempDirectory& dir, std::vector<std::string> arguments,
                      ViewerClock clock = ViewerClock::fast) {
  ViewerOptions options;
  options.clock = clock;
  options.arguments = std::move(arguments);
  options.workingDirectory = dir.path().string();
  return options;
}

TEST(HostileE2E, ArtThatTalksToTheTerminalReachesItOnlyAsTheRenderersBytes) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("talker.ans", kTalkingArt);
  ViewerSession session(viewing(dir, {"talker.ans"}));
  ASSERT_TRUE(session.passTitle()) << session.dump();
  ASSERT_TRUE(session.waitForText(25, 2, kEndMenuText, 15s)) << session.dump();
  EXPECT_TRUE(session.showsAt(3, 5, "beforeafter")) << session.dump();
  session.send("\x1b");
  const auto exit = session.waitExit(10s);
  const std::string& transcript = session.pty().transcript();
  EXPECT_EQ(test::findForeignSequence(transcript), std::nullopt);
  EXPECT_EQ(transcript.find("PWNED"), std::string::npos);
  expectTerminalGivenBack(session, exit);
}

TEST(HostileE2E, EndlessInputReplaysAndQuitsAtEscape) {
  MERISKAD_REQUIRE_VIEWER();
  if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  testing::TempDirectory dir;
  ViewerSession session(viewing(dir, {"/dev/zero"}));
  ASSERT_TRUE(session.passTitle()) << session.dump();
  // A few hundred of its ten thousand records of NUL.
  session.pty().pump(session.realTimeFor(2s));
  session.send("\x1b");
  const auto exit = session.waitExit(10s);
  EXPECT_TRUE(session.showsAt(1, 1, "Any comments or suggestions?")) << session.dump();
  EXPECT_EQ(test::findForeignSequence(session.pty().transcript()), std::nullopt);
  expectTerminalGivenBack(session, exit);
}

// A named pipe that nobody writes to is refused at once, with the one message.
TEST(HostileE2E, ANamedPipeWithoutAWriterIsRefused) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.ans").c_str(), 0600), 0);
  ViewerSession session(viewing(dir, {"pipe.ans"}));
  const auto exit = session.waitExit(3s);
  ASSERT_TRUE(exit.has_value()) << "loading a named pipe still waits after 3 s";
  EXPECT_TRUE(session.showsAt(1, 1, "ERROR: Incorrect Filename.")) << session.dump();
  expectTerminalGivenBack(session, exit, 1);
}

// The terminal itself named as the art: its reads wait for keys that, in raw mode, would
// become art. Ctrl+C must still end the run, and the terminal come back whole.
TEST(HostileE2E, TheTerminalItselfAsArtGivesWayToCtrlC) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  ViewerSession session(viewing(dir, {"/dev/tty"}));
  session.pty().pump(500ms);
  if (session.pty().running()) session.send("\x03");
  auto exit = session.waitExit(3s);
  EXPECT_TRUE(exit.has_value()) << "Ctrl+C did not end a load from the terminal";
  if (!exit) {
    session.pty().signal(SIGTERM);
    exit = session.waitExit(3s);
    EXPECT_TRUE(exit.has_value()) << "neither did SIGTERM";
  }
  expectTerminalGivenBack(session, exit);
}

// Enter and Escape in one read leave an Escape pending in the key decoder; the four-second
// pause after a failed load must sleep through it, not spin on its deadline.
TEST(HostileE2E, EscapeWithTheEnterOfAWrongNameDoesNotSpinThePause) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("short.ans", "\x1b[5;10HShort art\r\n");
  ViewerSession session(viewing(dir, {"short.ans"}, ViewerClock::fastTitleOnly));
  ASSERT_TRUE(session.passTitle()) << session.dump();
  ASSERT_TRUE(session.waitForText(25, 2, kEndMenuText, 10s)) << session.dump();
  session.send("L");
  ASSERT_TRUE(session.waitForText(24, 3, "Filename? ", 5s)) << session.dump();
  session.send("nothing.ans\r\x1b");
  ASSERT_TRUE(session.waitForText(24, 3, "ERROR: Incorrect Filename", 5s)) << session.dump();
  const auto before = session.pty().cpuTimeSoFar();
  session.pty().pump(2s);
  const auto used = session.pty().cpuTimeSoFar() - before;
  EXPECT_LT(used, testing::timeBound(300ms))
      << "the pause used " << used.count() << " us of CPU in 2 s";
  ASSERT_TRUE(session.waitForText(24, 3, "Filename? ", 5s)) << session.dump();
  session.send("\x03");
  expectTerminalGivenBack(session, session.waitExit(10s));
}

}  // namespace
}  // namespace meriskad::e2e
