// --colors=palette through the real binary: the terminal's palette is set to the VGA's
// colours before anything is drawn, and putting it back is the last thing the terminal
// gets, whether the run ends by the goodbye, by Ctrl+C or by SIGTERM.

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "screens/EndMenu.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/PaletteBytes.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/vterm/TerminalVocabulary.hpp"

namespace meriskad::e2e {
namespace {

constexpr std::string_view kSetPalette = "\x1b]4;0;rgb:00/00/00\x1b\\\x1b]4;1;rgb:aa/00/00\x1b\\";
const std::string kResetPalette = testing::oscPaletteReset();

// One row drawn over and over, so the replay is still running when the test acts.
std::string longArt() {
  std::string art;
  for (int pass = 0; pass < 60; ++pass)
    art += "\x1b[4;1H\x1b[1;33m" + std::string(70, static_cast<char>('A' + pass % 26));
  return art + "\r\n";
}

enum class WayOut { goodbye, ctrlC, sigterm };

struct PaletteCase {
  const char* name;
  WayOut way;
};

void PrintTo(const PaletteCase& c, std::ostream* out) {
  *out << c.name;
}

class PaletteE2E : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteE2E, PuttingThePaletteBackIsTheLastThingSent) {
  MERISKAD_REQUIRE_VIEWER();
  const WayOut way = GetParam().way;
  testing::TempDirectory dir;
  dir.write("art.ans", way == WayOut::goodbye ? std::string("\x1b[1;33mshort\r\n") : longArt());
  ViewerOptions options;
  options.clock = way == WayOut::goodbye ? ViewerClock::fast : ViewerClock::fastTitleOnly;
  options.arguments = {"--colors=palette", "art.ans"};
  options.workingDirectory = dir.path().string();
  ViewerSession session(options);
  ASSERT_TRUE(session.passTitle()) << session.dump();
  switch (way) {
    case WayOut::goodbye:
      ASSERT_TRUE(session.waitForText(25, 2, kEndMenuText)) << session.dump();
      session.send("\x1b");
      break;
    case WayOut::ctrlC:
      ASSERT_TRUE(session.waitForText(4, 1, std::string(70, 'A'))) << session.dump();
      session.send("\x03");
      break;
    case WayOut::sigterm:
      ASSERT_TRUE(session.waitForText(4, 1, std::string(70, 'A'))) << session.dump();
      session.pty().signal(SIGTERM);
      break;
  }
  const auto exit = session.waitExit(10s);
  const std::string& transcript = session.pty().transcript();
  const std::size_t set = transcript.find(kSetPalette);
  ASSERT_NE(set, std::string::npos);
  EXPECT_LT(set, transcript.find("\x1b[2J"));  // before anything is drawn in it
  EXPECT_TRUE(transcript.ends_with(kResetPalette))
      << "ends with: "
      << transcript.substr(transcript.size() - std::min<std::size_t>(40, transcript.size()));
  EXPECT_EQ(test::findForeignSequence(transcript), std::nullopt);
  if (way == WayOut::sigterm) {
    expectTerminalGivenBackAndEndedBy(session, exit, SIGTERM);
  } else {
    expectTerminalGivenBack(session, exit);
  }
}

INSTANTIATE_TEST_SUITE_P(, PaletteE2E,
                         ::testing::Values(PaletteCase{"Goodbye", WayOut::goodbye},
                                           PaletteCase{"CtrlC", WayOut::ctrlC},
                                           PaletteCase{"Sigterm", WayOut::sigterm}),
                         [](const auto& test) { return std::string(test.param.name); });

// Ctrl+Z hands the terminal back with its palette (from the signal handler), and the
// run sets the palette again when it is continued.
TEST(PaletteSuspendE2E, PutsThePaletteBackAndResumeSetsItAgain) {
  MERISKAD_REQUIRE_VIEWER();
  testing::TempDirectory dir;
  dir.write("art.ans", longArt());
  ViewerOptions options;
  options.clock = ViewerClock::fastTitleOnly;
  options.arguments = {"--colors=palette", "art.ans"};
  options.workingDirectory = dir.path().string();
  ViewerSession session(options);
  ASSERT_TRUE(session.passTitle()) << session.dump();
  ASSERT_TRUE(session.waitForText(4, 1, std::string(70, 'A'))) << session.dump();
  PtyRunner& pty = session.pty();
  session.send("\x1a");
  ASSERT_TRUE(pty.waitStopped(3s)) << "Ctrl+Z did not stop the program";
  pty.pump(100ms);
  EXPECT_TRUE(pty.transcript().ends_with(kResetPalette))
      << ::testing::PrintToString(pty.transcript().substr(pty.transcript().size() - 60));
  const std::size_t stoppedAt = pty.transcript().size();
  pty.signal(SIGCONT);
  ASSERT_TRUE(session.waitFor([&] {
    return pty.transcript().find(kSetPalette, stoppedAt) != std::string::npos;
  })) << session.dump();
  session.send("\x1b");
  const auto exit = session.waitExit(10s);
  EXPECT_TRUE(pty.transcript().ends_with(kResetPalette));
  expectTerminalGivenBack(session, exit);
}

}  // namespace
}  // namespace meriskad::e2e
