// The program under signals, job control, a changing window and lost input or
// output: each way of ending gives the terminal back as it was found.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "app/Viewer.hpp"
#include "screens/EndMenu.hpp"
#include "tests/e2e/ViewerSession.hpp"
#include "tests/support/TempFiles.hpp"
#include "tests/support/TimeBounds.hpp"

namespace meriskad::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using testing::timeBound;

// A header drawn once (its last word beyond column 60), then row 4 rewritten over
// and over, each time in the next letter: about 0.3 s a pass at the start pace, so
// the replay runs for well over ten seconds and never scrolls. Only a full repaint
// brings the header back once the terminal has lost it.
constexpr std::string_view kHeader = "STATIC HEADER";
constexpr std::string_view kEdge = "EDGE";  // row 2, columns 71-74

std::string longArt() {
  std::string art = "\x1b[2;1H" + std::string(kHeader) + "\x1b[2;71H" + std::string(kEdge);
  for (int pass = 0; pass < 60; ++pass)
    art += "\x1b[4;1H" + std::string(70, static_cast<char>('A' + pass % 26));
  return art + "\r\n";
}

struct Scenario {
  testing::TempDirectory dir;
  std::optional<ViewerSession> session;

  explicit Scenario(std::string_view art, ViewerClock clock, ViewerOptions options = {}) {
    options.clock = clock;
    dir.write("art.ans", art);
    options.arguments = {"art.ans"};
    options.workingDirectory = dir.path().string();
    session.emplace(options);
  }
  ViewerSession& operator*() { return *session; }
  ViewerSession* operator->() { return &*session; }

  // Through the title into a replay that has drawn at least one pass of row 4.
  ::testing::AssertionResult intoTheReplay() {
    if (!session->passTitle())
      return ::testing::AssertionFailure() << "no title\n" << session->dump();
    if (!session->waitForText(4, 1, std::string(70, 'A'), 10s))
      return ::testing::AssertionFailure() << "no replay\n" << session->dump();
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult intoTheEndMenu() {
    if (!session->passTitle())
      return ::testing::AssertionFailure() << "no title\n" << session->dump();
    if (!session->waitForText(25, 2, kEndMenuText, 10s))
      return ::testing::AssertionFailure() << "no end menu\n" << session->dump();
    return ::testing::AssertionSuccess();
  }
};

bool showsGoodbye(const ViewerSession& s) {
  return s.showsAt(1, 1, "Any comments");
}

TEST(SignalsTest, CtrlCDuringTheTitleEndsItAtItsNextStep) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run("art\r\n", ViewerClock::real);
  ASSERT_TRUE(run->waitForText(16, 15, "A:\\>", 10s)) << run->dump();
  const auto sent = Clock::now();
  run->send("\x03");
  const auto exit = run->waitExit(10s);
  // The animation stops at its next write, long before its seven seconds are up.
  EXPECT_LT(Clock::now() - sent, timeBound(3s));
  EXPECT_EQ(run->pty().transcript().find("you're"), std::string::npos);
  EXPECT_FALSE(run->showsAt(10, 20, "M E R I S K A D")) << run->dump();
  expectTerminalGivenBack(*run, exit);
}

TEST(SignalsTest, CtrlCDuringAReplayStopsItAtOnceAndLeavesThePromptBelowIt) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run(longArt(), ViewerClock::fastTitleOnly);
  ASSERT_TRUE(run.intoTheReplay());
  const auto sent = Clock::now();
  run->send("\x03");
  const auto exit = run->waitExit(2s);
  EXPECT_LT(Clock::now() - sent, timeBound(1s));
  EXPECT_FALSE(showsGoodbye(*run)) << run->dump();
  EXPECT_NE(run->textAt(4, 1, 1), " ") << "the picture stays: " << run->dump();
  // The art's last row is 4: the shell's prompt comes on row 5, not over the picture.
  EXPECT_EQ(run->screen().cursor(), (Position{5, 1})) << run->dump();
  expectTerminalGivenBack(*run, exit);
}

TEST(SignalsTest, CtrlCInTheEndMenuEndsTheRunAtOnce) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run("\x1b[3;3HDone\r\n", ViewerClock::fast);
  ASSERT_TRUE(run.intoTheEndMenu());
  run->send("\x03");
  const auto exit = run->waitExit(2s);
  // The menu on the terminal's last row: the terminal scrolls a row for the prompt.
  EXPECT_TRUE(run->showsAt(24, 2, kEndMenuText)) << run->dump();
  EXPECT_TRUE(run->showsAt(2, 3, "Done")) << run->dump();
  EXPECT_EQ(run->screen().cursor(), (Position{25, 1})) << run->dump();
  expectTerminalGivenBack(*run, exit);
}

TEST(SignalsTest, CtrlCAtTheLoadPromptEndsTheRunAtOnce) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run("\x1b[3;3HDone\r\n", ViewerClock::fastTitleOnly);
  ASSERT_TRUE(run.intoTheEndMenu());
  run->send("l");
  ASSERT_TRUE(run->waitForText(24, 3, "Filename? ", 5s)) << run->dump();
  run->send("abc");
  ASSERT_TRUE(run->waitForText(24, 13, "abc", 5s)) << run->dump();
  const auto sent = Clock::now();
  run->send("\x03");
  const auto exit = run->waitExit(5s);
  EXPECT_LT(Clock::now() - sent, timeBound(1s));
  EXPECT_FALSE(showsGoodbye(*run)) << run->dump();
  expectTerminalGivenBack(*run, exit);
}

struct EndingSignal {
  const char* label;
  int signal;
};
void PrintTo(const EndingSignal& c, std::ostream* os) {
  *os << c.label;
}

class EndingSignalTest : public ::testing::TestWithParam<EndingSignal> {
 protected:
  static void SetUpTestSuite() {
    const rlimit noCoreDump{0, 0};  // SIGQUIT dumps core by default
    setrlimit(RLIMIT_CORE, &noCoreDump);
  }
};

// The terminal is given back first; then the process ends by the signal, so that a shell
// or script sees it (128 + its number).
TEST_P(EndingSignalTest, EndsTheReplayAtOnceAndThenTheProcessByTheSignal) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run(longArt(), ViewerClock::fastTitleOnly);
  ASSERT_TRUE(run.intoTheReplay());
  const auto sent = Clock::now();
  run->pty().signal(GetParam().signal);
  const auto exit = run->waitExit(5s);
  EXPECT_LT(Clock::now() - sent, timeBound(1s));
  EXPECT_FALSE(showsGoodbye(*run)) << run->dump();
  expectTerminalGivenBackAndEndedBy(*run, exit, GetParam().signal);
}

INSTANTIATE_TEST_SUITE_P(, EndingSignalTest,
                         ::testing::Values(EndingSignal{"Sigterm", SIGTERM},
                                           EndingSignal{"Sigquit", SIGQUIT}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(SignalsTest, SighupInTheEndMenuEndsWithin100MsWithoutSpinning) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run("\x1b[3;3HDone\r\n", ViewerClock::fastTitleOnly);
  ASSERT_TRUE(run.intoTheEndMenu());
  // The menu's wait for a key costs no processor time, measured up to the signal: the
  // end itself is bounded by its time, which in a sanitized build holds the leak check.
  const auto cpuWaiting = run->pty().cpuTimeSoFar();
  run->pty().pump(1s);
  const auto cpuWaited = run->pty().cpuTimeSoFar() - cpuWaiting;
  EXPECT_LT(cpuWaited, timeBound(50ms)) << "the end menu spins: " << cpuWaited.count() << " us";
  const auto sent = Clock::now();
  run->pty().signal(SIGHUP);
  while (run->pty().running() && Clock::now() - sent < 2s)
    run->pty().pump(1ms);
  const auto took = Clock::now() - sent;
  EXPECT_LT(took, timeBound(100ms))
      << std::chrono::duration_cast<Milliseconds>(took).count() << " ms";
  expectTerminalGivenBackAndEndedBy(*run, run->waitExit(2s), SIGHUP);
}

// The hang-up reaches the program twice, as the keyboard going away and as the SIGHUP
// the session leader passes on, in either order: the second must not change how the
// run ends, even when it comes while the process is already ending. Several runs at
// once, as that moment is short.
TEST(SignalsTest, ClosedTerminalEndsEveryRunWithItsStatusWithoutSpinning) {
  MERISKAD_REQUIRE_VIEWER();
  constexpr std::size_t kRuns = 6;
  std::vector<std::unique_ptr<Scenario>> runs;
  for (std::size_t i = 0; i < kRuns; ++i) {
    runs.push_back(std::make_unique<Scenario>(longArt(), ViewerClock::fastTitleOnly));
    ASSERT_TRUE(runs.back()->intoTheReplay());
  }
  std::vector<std::chrono::microseconds> cpuBefore;
  for (auto& run : runs)
    cpuBefore.push_back((*run)->pty().cpuTimeSoFar());
  for (auto& run : runs)
    (*run)->pty().hangUp();
  for (std::size_t i = 0; i < kRuns; ++i) {
    const auto exit = (*runs[i])->waitExit(3s);
    ASSERT_TRUE(exit.has_value()) << "run " << i << " still running after the terminal closed";
    EXPECT_TRUE(exit->exitedWith(0)) << "run " << i << ": " << exit->describe();
    EXPECT_LT(exit->cpuTime - cpuBefore[i], timeBound(200ms))
        << "run " << i << ": " << exit->describe();
  }
}

// From the moment the terminal is given back, the run has ended as it ended: signals
// sent from then on, as fast as they can be sent, change nothing. The moment is short,
// so a few runs.
TEST(SignalsTest, SignalsOnceTheTerminalIsGivenBackChangeNothing) {
  MERISKAD_REQUIRE_VIEWER();
  for (int round = 0; round < 3; ++round) {
    Scenario run("\x1b[3;3HDone\r\n", ViewerClock::fast);
    ASSERT_TRUE(run.intoTheEndMenu());
    PtyRunner& pty = run->pty();
    const pid_t program = pty.pid();
    std::atomic<bool> stop{false};
    std::atomic<bool> givenBack{false};
    std::thread sender([&] {
      while (!stop.load() && pty.modesNow() != pty.modesAtStart()) {
      }
      givenBack.store(pty.modesNow() == pty.modesAtStart());
      // Until the program is gone (reaped: ESRCH), so no other process is ever hit.
      for (std::size_t i = 0; !stop.load(); ++i) {
        if (::kill(program, std::array{SIGHUP, SIGTERM, SIGINT}[i % 3]) != 0) break;
      }
    });
    run->send("\x1b");
    const auto exit = run->waitExit(5s);
    stop.store(true);
    sender.join();
    ASSERT_TRUE(exit.has_value());
    EXPECT_TRUE(givenBack.load()) << "the terminal was not given back";
    EXPECT_TRUE(exit->exitedWith(0)) << "round " << round << ": " << exit->describe();
    EXPECT_TRUE(showsGoodbye(*run)) << run->dump();
  }
}

// Lines that fill the screen and scroll: from row 25 on every line feed redraws the
// whole screen, so the output soon outruns a terminal that has stopped reading.
std::string floodArt() {
  std::string art;
  for (int line = 0; line < 2000; ++line)
    art += std::string(79, static_cast<char>('A' + line % 26)) + "\r\n";
  return art;
}

// Whether the program sits waiting to write: blocked in write(2), or in a ppoll with no
// deadline, which during a replay is only the wait for the terminal to take output (the
// pacing waits all have one).
bool waitingToWrite(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fds, count, timeout;
  if (!(file >> number >> fds >> count >> timeout)) return false;
  return number == SYS_write || (number == SYS_ppoll && timeout == "0x0");
}

// Stops reading the terminal until the program's output has filled it and the program
// has been waiting to write for a while.
::testing::AssertionResult stallUntilTheWriteWaits(ViewerSession& session) {
  const pid_t program = session.pty().pid();
  const auto giveUp = Clock::now() + 20s;
  auto waitingSince = Clock::now();
  bool waiting = false;
  while (Clock::now() < giveUp) {
    std::this_thread::sleep_for(10ms);
    if (!waitingToWrite(program)) {
      waiting = false;
    } else if (!waiting) {
      waiting = true;
      waitingSince = Clock::now();
    } else if (Clock::now() - waitingSince >= 300ms) {
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "the program never waited to write";
}

bool processGone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// One SIGTERM ends a run whose terminal stopped reading, within a second, though the
// terminal never reads again.
TEST(SignalsTest, OneSigtermEndsARunBlockedOnATerminalThatNeverReadsAgain) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run(floodArt(), ViewerClock::fast);
  ASSERT_TRUE(run->passTitle()) << run->dump();
  ASSERT_TRUE(stallUntilTheWriteWaits(*run));
  const pid_t program = run->pty().pid();
  const auto sent = Clock::now();
  run->pty().signal(SIGTERM);
  while (!processGone(program) && Clock::now() - sent < 5s)
    std::this_thread::sleep_for(5ms);
  const auto took = Clock::now() - sent;
  EXPECT_LT(took, timeBound(1s)) << std::chrono::duration_cast<Milliseconds>(took).count() << " ms";
  EXPECT_TRUE(run->waitExit(5s).has_value());
}

// When the terminal reads again within that second, the run's closing sequence is there:
// pen reset, auto-wrap on, the cursor shown.
TEST(SignalsTest, OneSigtermOnABlockedRunStillLeavesTheClosingSequence) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run(floodArt(), ViewerClock::fast);
  ASSERT_TRUE(run->passTitle()) << run->dump();
  ASSERT_TRUE(stallUntilTheWriteWaits(*run));
  run->pty().signal(SIGTERM);
  std::this_thread::sleep_for(300ms);
  const auto exit = run->waitExit(5s);
  EXPECT_FALSE(showsGoodbye(*run)) << run->dump();
  expectTerminalGivenBackAndEndedBy(*run, exit, SIGTERM);
}

// Every signal that would end the process at once, sent in the end menu: the terminal
// is given back as it was found, and the parent still sees the process die of it.
class FatalSignalTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    const rlimit noCoreDump{0, 0};  // SIGABRT, SIGSEGV and the like dump core by default
    setrlimit(RLIMIT_CORE, &noCoreDump);
  }
};

std::string signalName(int signal) {
  if (signal >= SIGRTMIN) return "RTMIN" + std::to_string(signal - SIGRTMIN);
  return sigabbrev_np(signal);
}

TEST_P(FatalSignalTest, GivesTheTerminalBackAndEndsByTheSignal) {
  MERISKAD_REQUIRE_VIEWER();
  ViewerOptions options;
  // A sanitizer would report the faults itself instead of letting them end the process.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  options.environment = {std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") +
                         ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0"};
  Scenario run("\x1b[3;3HDone\r\n", ViewerClock::fast, options);
  ASSERT_TRUE(run.intoTheEndMenu());
  ASSERT_TRUE(run->waitFor([&] { return run->screen().mouseReporting(); }, 3s));
  const std::size_t before = run->pty().transcript().size();
  run->pty().signal(GetParam());
  const auto exit = run->waitExit(5s);
  ASSERT_TRUE(exit.has_value()) << "still running";
  EXPECT_EQ(exit->signal, GetParam()) << exit->describe();
  PtyRunner& pty = run->pty();
  EXPECT_EQ(pty.modesNow(), pty.modesAtStart())
      << "now " << pty.modesNow().describe() << "\nwas " << pty.modesAtStart().describe();
  EXPECT_NE(pty.transcript().find("\x1b[?25h", before), std::string::npos);
  EXPECT_TRUE(run->screen().cursorVisible());
  EXPECT_TRUE(run->screen().autoWrap());
  EXPECT_FALSE(run->screen().mouseReporting());
}

INSTANTIATE_TEST_SUITE_P(, FatalSignalTest,
                         ::testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                           SIGXFSZ, SIGIO, SIGPWR, SIGSYS, SIGSTKFLT, SIGABRT,
                                           SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGRTMIN,
                                           SIGRTMAX),
                         [](const auto& test) { return signalName(test.param); });

// An arrow key whose bytes come apart, as over ssh on a slow link, is still an arrow key
// and not Escape, which would quit from the end menu.
struct SplitArrow {
  const char* label;
  Milliseconds gap;
  std::vector<std::string> environment;
};
void PrintTo(const SplitArrow& c, std::ostream* os) {
  *os << c.label;
}

class SplitArrowTest : public ::testing::TestWithParam<SplitArrow> {};

TEST_P(SplitArrowTest, IsNoEscape) {
  MERISKAD_REQUIRE_VIEWER();
  ViewerOptions options;
  options.environment = GetParam().environment;
  Scenario run("\x1b[3;3HDone\r\n", ViewerClock::fastTitleOnly, options);
  ASSERT_TRUE(run.intoTheEndMenu());
  run->send("\x1b");
  std::this_thread::sleep_for(GetParam().gap);
  run->send("[A");
  run->pty().pump(500ms);
  EXPECT_TRUE(run->pty().running()) << "taken for Escape: " << run->dump();
  EXPECT_TRUE(run->showsAt(25, 2, kEndMenuText)) << run->dump();
  run->send("\x1b");  // a lone Escape still quits
  ASSERT_TRUE(run->waitFor([&] { return showsGoodbye(*run); }, 3s)) << run->dump();
  expectTerminalGivenBack(*run, run->waitExit(5s));
}

INSTANTIATE_TEST_SUITE_P(
    , SplitArrowTest,
    ::testing::Values(SplitArrow{"Apart60Ms", 60ms, {}},
                      SplitArrow{"Apart120MsWithEscdelay200", 120ms, {"MERISKAD_ESCDELAY=200"}}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(SignalsTest, CtrlZGivesTheTerminalBackAndSigcontTakesItAgain) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run(longArt(), ViewerClock::fastTitleOnly);
  ASSERT_TRUE(run.intoTheReplay());
  PtyRunner& pty = run->pty();
  run->send("\x1a");
  ASSERT_TRUE(pty.waitStopped(3s)) << "Ctrl+Z did not stop the program";
  pty.pump(100ms);
  EXPECT_EQ(pty.modesNow(), pty.modesAtStart()) << pty.modesNow().describe();
  EXPECT_TRUE(run->screen().cursorVisible());
  EXPECT_TRUE(run->screen().autoWrap());

  // The shell meanwhile clears the screen and prints its prompt.
  run->screen().feed("\x1b[0m\x1b[2J\x1b[H$ fg\r\n");
  pty.signal(SIGCONT);
  ASSERT_TRUE(run->waitFor([&] { return run->showsAt(2, 1, kHeader); }, 3s))
      << "no repaint after SIGCONT\n"
      << run->dump();
  EXPECT_TRUE(run->showsAt(2, 71, kEdge));
  EXPECT_FALSE(run->showsAt(1, 1, "$ fg")) << run->dump();
  EXPECT_NE(pty.modesNow(), pty.modesAtStart()) << "raw mode not taken back";
  EXPECT_EQ(pty.modesNow().localFlags & (ICANON | ECHO), 0u);
  EXPECT_FALSE(run->screen().cursorVisible());
  // The replay goes on, and typed keys work again.
  ASSERT_TRUE(run->waitFor(
      [&] {
        return run->textAt(4, 1, 70) == std::string(70, run->textAt(4, 1, 1)[0]) &&
               run->textAt(4, 1, 1) != " ";
      },
      3s))
      << run->dump();
  run->send("\x1b");
  ASSERT_TRUE(run->waitFor([&] { return showsGoodbye(*run); }, 3s)) << run->dump();
  expectTerminalGivenBack(*run, run->waitExit(5s));
}

// The end menu's mouse reports are the terminal's own again while the run is stopped, and
// the menu's once more when it goes on.
TEST(SignalsTest, CtrlZInTheEndMenuTurnsTheMouseReportsOffUntilItGoesOn) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run("\x1b[3;3HDone\r\n", ViewerClock::fast);
  ASSERT_TRUE(run.intoTheEndMenu());
  ASSERT_TRUE(run->waitFor([&] { return run->screen().mouseReporting(); }, 3s));
  PtyRunner& pty = run->pty();
  run->send("\x1a");
  ASSERT_TRUE(pty.waitStopped(3s)) << "Ctrl+Z did not stop the program";
  pty.pump(100ms);
  EXPECT_FALSE(run->screen().mouseReporting());
  pty.signal(SIGCONT);
  EXPECT_TRUE(run->waitFor([&] { return run->screen().mouseReporting(); }, 3s));
  run->send("\x1b");
  ASSERT_TRUE(run->waitFor([&] { return showsGoodbye(*run); }, 3s)) << run->dump();
  expectTerminalGivenBack(*run, run->waitExit(5s));
  EXPECT_FALSE(run->screen().mouseReporting());
}

TEST(SignalsTest, ResizeClipsThePictureAndRepaintsWithoutScrolling) {
  MERISKAD_REQUIRE_VIEWER();
  Scenario run(longArt(), ViewerClock::fastTitleOnly);
  ASSERT_TRUE(run.intoTheReplay());
  run->pty().resize(20, 60);
  // The repaint clears what the terminal showed and draws only what fits in 60x20.
  ASSERT_TRUE(run->waitFor([&] { return run->textAt(4, 61, 10) == std::string(10, ' '); }, 3s))
      << run->dump();
  run->pty().pump(500ms);
  EXPECT_NE(run->textAt(4, 1, 1), " ") << run->dump();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(run->textAt(row, 61, 20), std::string(20, ' ')) << "row " << row;
    if (row > 20) {
      EXPECT_TRUE(run->rowBlank(row)) << "row " << row;
    }
  }
  EXPECT_TRUE(run->showsAt(2, 1, kHeader)) << run->dump();
  run->pty().resize(25, 80);
  ASSERT_TRUE(run->waitFor([&] { return run->showsAt(2, 71, kEdge); }, 3s))
      << "no full repaint at 80x25\n"
      << run->dump();
  EXPECT_TRUE(run->waitFor([&] { return run->textAt(4, 61, 10) != std::string(10, ' '); }, 3s));
  EXPECT_EQ(run->screen().scrolledRows(), 0);
  run->send("\x1b");
  ASSERT_TRUE(run->waitFor([&] { return showsGoodbye(*run); }, 3s)) << run->dump();
  expectTerminalGivenBack(*run, run->waitExit(5s));
}

// Keys from /dev/null could never come: the run says so and ends before it draws.
TEST(SignalsTest, InputThatIsNotATerminalEndsTheRunBeforeAnythingIsDrawn) {
  MERISKAD_REQUIRE_VIEWER();
  ViewerOptions options;
  options.input = InputFrom::devNull;
  Scenario run(longArt(), ViewerClock::real, options);
  const auto exit = run->waitExit(5s);
  ASSERT_TRUE(exit.has_value()) << run->dump();
  EXPECT_EQ(run->pty().transcript(), "meriskad: standard input is not a terminal\r\n");
  expectTerminalGivenBack(*run, exit, 2);
}

TEST(SignalsTest, OutputToAPipeStillRunsAndEscapeEndsIt) {
  MERISKAD_REQUIRE_VIEWER();
  ViewerOptions options;
  options.output = OutputTo::pipe;
  Scenario run("\x1b[3;3HThrough a pipe\r\n", ViewerClock::fast, options);
  ASSERT_TRUE(run.intoTheEndMenu());
  EXPECT_TRUE(run->showsAt(3, 3, "Through a pipe")) << run->dump();
  run->send("\x1b");
  ASSERT_TRUE(run->waitFor([&] { return showsGoodbye(*run); }, 3s)) << run->dump();
  expectTerminalGivenBack(*run, run->waitExit(5s));
}

}  // namespace
}  // namespace meriskad::e2e
