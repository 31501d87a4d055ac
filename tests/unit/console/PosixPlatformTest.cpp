#include "console/PosixPlatform.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "console/UniqueFd.hpp"

namespace meriskad {
namespace {

using std::chrono::milliseconds;

// A pseudo-terminal: the platform gets the terminal end, the test plays the
// terminal emulator on the master end.
struct Pty {
  UniqueFd master;
  UniqueFd terminal;
  Pty() {
    int masterFd = -1;
    int terminalFd = -1;
    if (openpty(&masterFd, &terminalFd, nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    master.reset(masterFd);
    terminal.reset(terminalFd);
  }
};

struct Pipe {
  UniqueFd readEnd;
  UniqueFd writeEnd;
  Pipe() {
    std::array<int, 2> fds{};
    if (pipe(fds.data()) != 0) throw std::runtime_error("pipe");
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
  }
};

termios settingsOf(int fd) {
  termios settings{};
  EXPECT_EQ(tcgetattr(fd, &settings), 0);
  return settings;
}

void expectSameSettings(const termios& actual, const termios& expected) {
  EXPECT_EQ(actual.c_iflag, expected.c_iflag);
  EXPECT_EQ(actual.c_oflag, expected.c_oflag);
  EXPECT_EQ(actual.c_cflag, expected.c_cflag);
  EXPECT_EQ(actual.c_lflag, expected.c_lflag);
  EXPECT_EQ(std::memcmp(actual.c_cc, expected.c_cc, sizeof actual.c_cc), 0);
  EXPECT_EQ(cfgetispeed(&actual), cfgetispeed(&expected));
  EXPECT_EQ(cfgetospeed(&actual), cfgetospeed(&expected));
}

// Reads from `fd` until `count` bytes came or `quiet` passed without any.
std::string readSome(int fd, std::size_t count, milliseconds quiet = milliseconds(1000)) {
  std::string got;
  std::array<char, 4096> buffer{};
  while (got.size() < count) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(quiet.count())) <= 0) break;
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    got.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return got;
}

std::string readAllInput(PosixPlatform& platform, std::size_t count) {
  std::string got;
  std::array<char, 64> buffer{};
  const TimePoint giveUp = platform.now() + std::chrono::seconds(2);
  while (got.size() < count && platform.now() < giveUp) {
    platform.waitForInput(giveUp);
    got.append(buffer.data(), platform.readInput(buffer));
  }
  return got;
}

bool anyEvent(const PlatformEvents& e) {
  return e.stopRequested || e.terminate || e.resized || e.resumed;
}

std::string letters(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += static_cast<char>('A' + i % 26);
  return text;
}

// Sends `signal` to this thread after a short while, as a user or the kernel would;
// `sentAt`, when given, gets the moment it went (read it after joining the thread).
std::thread signalSoon(int signal, TimePoint* sentAt = nullptr) {
  const pthread_t target = pthread_self();
  return std::thread([target, signal, sentAt] {
    std::this_thread::sleep_for(milliseconds(20));
    if (sentAt != nullptr) *sentAt = SteadyClock::now();
    pthread_kill(target, signal);
  });
}

TEST(PosixPlatform, RawModeDropsLineEditingAndEchoButKeepsSignals) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  platform.enterRawMode();
  const termios raw = settingsOf(pty.terminal.get());
  EXPECT_NE(raw.c_lflag & ISIG, 0u);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);  // a bare LF must stay a bare LF
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
}

TEST(PosixPlatform, RestoreGivesBackExactlyWhatWasFound) {
  Pty pty;
  termios found = settingsOf(pty.terminal.get());
  found.c_cc[VINTR] = 7;  // settings no default would produce
  found.c_iflag |= IXOFF;
  cfsetispeed(&found, B9600);
  cfsetospeed(&found, B9600);
  ASSERT_EQ(tcsetattr(pty.terminal.get(), TCSANOW, &found), 0);
  found = settingsOf(pty.terminal.get());

  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  platform.enterRawMode();
  platform.enterRawMode();  // a second entry must not take raw mode for the original
  platform.restoreTerminalModes();
  expectSameSettings(settingsOf(pty.terminal.get()), found);
}

TEST(PosixPlatform, EndingWithoutRestoreStillPutsTheTerminalBack) {
  Pty pty;
  const termios found = settingsOf(pty.terminal.get());
  {
    PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
    platform.enterRawMode();
  }
  expectSameSettings(settingsOf(pty.terminal.get()), found);
}

TEST(PosixPlatform, InputThatIsNoTerminalIsLeftAlone) {
  Pipe input;
  Pipe output;
  PosixPlatform platform(input.readEnd.get(), output.writeEnd.get());
  platform.enterRawMode();
  platform.restoreTerminalModes();
  EXPECT_EQ(platform.terminalSize(), (TerminalSize{25, 80}));
  EXPECT_EQ(fcntl(input.readEnd.get(), F_GETFL) & O_NONBLOCK, 0);  // shared flags untouched
}

TEST(PosixPlatform, ReadsWhatTheTerminalSendsWithoutBlocking) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  platform.enterRawMode();
  std::array<char, 16> buffer{};
  EXPECT_EQ(platform.readInput(buffer), 0u);  // nothing typed: returns at once

  const std::string typed = "a\x1b[A\r";
  ASSERT_EQ(write(pty.master.get(), typed.data(), typed.size()),
            static_cast<ssize_t>(typed.size()));
  EXPECT_EQ(readAllInput(platform, typed.size()), typed);  // CR stays CR in raw mode
  EXPECT_FALSE(anyEvent(platform.takeEvents()));
}

// A replay running behind its deadlines never waits: a key typed then must still be
// read, though a look that found nothing a moment ago spares the next one.
TEST(PosixPlatform, KeysAreReadWithoutAnyWaitInBetween) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  platform.enterRawMode();
  std::array<char, 16> buffer{};
  platform.waitForInput(platform.now());  // finds the keyboard quiet
  ASSERT_EQ(write(pty.master.get(), "k", 1), 1);
  std::string got;
  const TimePoint giveUp = platform.now() + std::chrono::seconds(2);
  while (got.empty() && platform.now() < giveUp)
    got.append(buffer.data(), platform.readInput(buffer));
  EXPECT_EQ(got, "k");
}

TEST(PosixPlatform, WaitForInputReturnsAtTheDeadline) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  const TimePoint start = platform.now();
  platform.waitForInput(start + milliseconds(30));
  const auto waited = platform.now() - start;
  EXPECT_GE(waited, milliseconds(30));
  EXPECT_LT(waited, milliseconds(1000));
  platform.waitForInput(start);  // a deadline already past: no wait at all
  EXPECT_LT(platform.now() - start, milliseconds(1000));
}

TEST(PosixPlatform, HungUpTerminalEndsTheRunOnceWithoutSpinning) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  platform.enterRawMode();
  pty.master.reset();

  const TimePoint start = platform.now();
  platform.waitForInput(start + std::chrono::seconds(5));
  EXPECT_LT(platform.now() - start, milliseconds(1000));
  std::array<char, 16> buffer{};
  EXPECT_EQ(platform.readInput(buffer), 0u);
  EXPECT_TRUE(platform.takeEvents().terminate);
  EXPECT_FALSE(platform.takeEvents().terminate);

  // The gone keyboard must not make every later wait return at once.
  const TimePoint later = platform.now();
  platform.waitForInput(later + milliseconds(30));
  EXPECT_GE(platform.now() - later, milliseconds(30));
}

TEST(PosixPlatform, EndOfPipedInputEndsTheRun) {
  Pipe input;
  Pty pty;
  PosixPlatform platform(input.readEnd.get(), pty.terminal.get());
  ASSERT_EQ(write(input.writeEnd.get(), "q", 1), 1);
  input.writeEnd.reset();
  EXPECT_EQ(readAllInput(platform, 1), "q");
  EXPECT_FALSE(platform.takeEvents().terminate);  // the key first, then the end
  std::array<char, 16> buffer{};
  EXPECT_EQ(platform.readInput(buffer), 0u);
  EXPECT_TRUE(platform.takeEvents().terminate);
}

TEST(PosixPlatform, WritesAllOfALargeBufferThroughTheTerminal) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  std::string picture;
  for (int i = 0; i < 200000; ++i)
    picture += static_cast<char>('A' + i % 26);
  std::string received;
  // Far more than the pty buffers: the write has to wait for the reader.
  std::thread reader([&] { received = readSome(pty.master.get(), picture.size()); });
  platform.writeOutput(picture);
  reader.join();
  EXPECT_EQ(received.size(), picture.size());
  EXPECT_TRUE(received == picture);
  EXPECT_FALSE(platform.takeEvents().terminate);
}

// Fills the buffer of a terminal (or pipe) through a second, non-blocking opening of
// it, so the next write cannot move a byte until someone reads.
std::string fillOutputBuffer(int output) {
  const std::string path = "/proc/self/fd/" + std::to_string(output);
  const UniqueFd filler(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY));
  std::string written;
  const std::string chunk = letters(4096);
  // Smaller and smaller pieces, until not one more byte fits; again after a pause, as
  // the kernel moves bytes along the pty's buffers a moment later and frees room.
  for (std::size_t before = std::string::npos; written.size() != before;) {
    before = written.size();
    std::this_thread::sleep_for(milliseconds(20));
    for (std::size_t size = chunk.size(); size > 0; size /= 2) {
      ssize_t n = 0;
      while ((n = write(filler.get(), chunk.data(), size)) > 0)
        written.append(chunk, 0, static_cast<std::size_t>(n));
    }
  }
  return written;
}

TEST(PosixPlatform, WriteGoesOnAfterASignalInterruptsIt) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  const std::string backlog = fillOutputBuffer(pty.terminal.get());
  ASSERT_FALSE(backlog.empty());
  const std::string picture = letters(100000);
  std::string received;
  // The reader starts late, so the write is still blocked when the resize comes.
  std::thread reader([&] {
    std::this_thread::sleep_for(milliseconds(60));
    received = readSome(pty.master.get(), backlog.size() + picture.size());
  });
  std::thread sender = signalSoon(SIGWINCH);
  platform.writeOutput(picture);
  sender.join();
  reader.join();
  EXPECT_TRUE(received == backlog + picture) << received.size() << " bytes";
  const PlatformEvents events = platform.takeEvents();
  EXPECT_TRUE(events.resized);
  EXPECT_FALSE(events.terminate);
}

// One signal ends the run on a terminal that stopped taking output: the write in progress
// and the run's last bytes after it wait for the terminal about a second in all from the
// signal, no more. The same for a pipe nobody reads (`meriskad art | slow-reader`).
TEST(PosixPlatform, StuckOutputGivesWayToOneTerminateSignal) {
  for (const bool toAPipe : {false, true}) {
    Pty pty;
    Pipe pipe;
    const int output = toAPipe ? pipe.writeEnd.get() : pty.terminal.get();
    PosixPlatform platform(pty.terminal.get(), output);
    // A full pipe takes not one byte until it is read. A terminal's full buffer is no such
    // state, as the kernel frees room in it a while later: its output is suspended
    // instead, as Ctrl+S does.
    if (toAPipe) {
      ASSERT_FALSE(fillOutputBuffer(output).empty());
    } else {
      ASSERT_EQ(tcflow(output, TCOOFF), 0);
    }
    TimePoint sent{};
    std::thread sender = signalSoon(SIGTERM, &sent);
    platform.writeOutput("never taken");
    sender.join();
    EXPECT_TRUE(platform.takeEvents().terminate);
    platform.writeOutput("\x1b[0m\x1b[?7h\x1b[?25h");  // the end of the run: no second signal
    const auto took = platform.now() - sent;
    EXPECT_GE(took, milliseconds(500)) << "gave up without waiting, pipe " << toAPipe;
    EXPECT_LT(took, milliseconds(1500)) << "pipe " << toAPipe;
  }
}

// When the terminal reads again within that second, everything is there, the run's last
// bytes too.
TEST(PosixPlatform, StuckTerminalThatReadsAgainSoonGetsTheLastBytes) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  const std::string backlog = fillOutputBuffer(pty.terminal.get());
  const std::string frame = letters(20000);
  const std::string closing = "\x1b[0m\x1b[?7h\x1b[?25h";
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(milliseconds(300));
    received = readSome(pty.master.get(), backlog.size() + frame.size() + closing.size());
  });
  std::thread sender = signalSoon(SIGTERM);
  platform.writeOutput(frame);
  sender.join();
  EXPECT_TRUE(platform.takeEvents().terminate);
  platform.writeOutput(closing);
  reader.join();
  EXPECT_TRUE(received == backlog + frame + closing) << received.size() << " bytes";
}

// Ctrl+C makes the terminal throw away what was typed. When that happens between the
// wait that saw a key and the read of it, the read must find nothing, not wait for the
// next key and take it for an ordinary one.
TEST(PosixPlatform, AKeyThatCtrlCFlushesBeforeItIsReadLeavesNoReadWaiting) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  platform.enterRawMode();
  constexpr int kPairs = 400;
  std::atomic<int> taken{-1};
  std::atomic<int> stuck{0};
  std::thread typist([&] {
    for (int pair = 0; pair < kPairs; ++pair) {
      if (write(pty.master.get(), "a", 1) != 1) return;
      // Spread the Ctrl+C over the moments around the platform's look and read.
      for (int spin = (pair * 7919) % 4000; spin > 0; --spin)
        std::atomic_signal_fence(std::memory_order_seq_cst);
      if (write(pty.master.get(), "\x03", 1) != 1) return;
      const auto giveUp = SteadyClock::now() + milliseconds(500);
      while (taken.load() < pair && SteadyClock::now() < giveUp) {
      }
      if (taken.load() < pair) {
        ++stuck;
        // A read stuck waiting takes this as the next key.
        if (write(pty.master.get(), "b", 1) != 1) return;
        while (taken.load() < pair) {
        }
      }
    }
  });
  std::array<char, 16> buffer{};
  for (int pair = 0; pair < kPairs; ++pair) {
    platform.waitForInput(platform.now() + milliseconds(2));
    while (platform.readInput(buffer) > 0) {
    }
    taken.store(pair);
  }
  typist.join();
  EXPECT_EQ(stuck.load(), 0);
}

TEST(PosixPlatform, WriteWaitsOutANonBlockingOutput) {
  Pty pty;
  Pipe output;
  ASSERT_EQ(fcntl(output.writeEnd.get(), F_SETFL, O_NONBLOCK), 0);
  PosixPlatform platform(pty.terminal.get(), output.writeEnd.get());
  const std::string picture = letters(1 << 20);  // far more than a pipe holds
  std::string received;
  std::thread reader([&] { received = readSome(output.readEnd.get(), picture.size()); });
  platform.writeOutput(picture);
  reader.join();
  EXPECT_TRUE(received == picture) << received.size() << " of " << picture.size() << " bytes";
  EXPECT_FALSE(platform.takeEvents().terminate);
}

TEST(PosixPlatform, WriteToAVanishedTerminalIsDroppedAndEndsTheRun) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  pty.master.reset();
  platform.writeOutput("lost");
  EXPECT_TRUE(platform.takeEvents().terminate);
  platform.writeOutput("still lost");  // and no hang, no second event
  EXPECT_FALSE(platform.takeEvents().terminate);
}

TEST(PosixPlatform, WriteToAClosedPipeDoesNotKillTheProcess) {
  Pty pty;
  Pipe output;
  PosixPlatform platform(pty.terminal.get(), output.writeEnd.get());
  output.readEnd.reset();
  platform.writeOutput("nobody reads this");
  EXPECT_TRUE(platform.takeEvents().terminate);
}

TEST(PosixPlatform, TerminalSizeComesFromTheTerminalOrDefaults) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  winsize size{};
  size.ws_row = 40;
  size.ws_col = 132;
  ASSERT_EQ(ioctl(pty.master.get(), TIOCSWINSZ, &size), 0);
  EXPECT_EQ(platform.terminalSize(), (TerminalSize{40, 132}));
  size.ws_row = 0;
  size.ws_col = 0;
  ASSERT_EQ(ioctl(pty.master.get(), TIOCSWINSZ, &size), 0);
  EXPECT_EQ(platform.terminalSize(), (TerminalSize{25, 80}));
}

TEST(PosixPlatform, TheWindowsPixelsComeWithItsSize) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  size.ws_xpixel = 800;
  size.ws_ypixel = 500;
  ASSERT_EQ(ioctl(pty.master.get(), TIOCSWINSZ, &size), 0);
  EXPECT_EQ(platform.terminalSize(), (TerminalSize{25, 80, 800, 500}));
}

// The test answers as a terminal would, then types a key: the answers come back, the
// key stays for the keyboard, and what was asked reached the terminal.
TEST(PosixPlatform, AsksTheTerminalAndKeepsWhatWasTypedAfterTheAnswers) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  platform.enterRawMode();
  std::thread terminal([&] {
    const std::string asked = readSome(pty.master.get(), 5);
    EXPECT_EQ(asked, std::string("\x1b[?q\x1b[c").substr(0, asked.size()));
    const std::string answers = "\x1b[?62;4cx";
    EXPECT_EQ(write(pty.master.get(), answers.data(), answers.size()),
              static_cast<ssize_t>(answers.size()));
  });
  const auto answersEnd = [](std::string_view replies) -> std::size_t {
    const std::size_t at = replies.find('c');
    return at == std::string_view::npos ? 0 : at + 1;
  };
  const std::string replies =
      platform.askTerminal("\x1b[?q\x1b[c", platform.now() + std::chrono::seconds(5), answersEnd);
  terminal.join();
  EXPECT_EQ(replies, "\x1b[?62;4c");
  std::array<char, 16> buffer{};
  const TimePoint giveUp = platform.now() + std::chrono::seconds(2);
  std::string typed;
  while (typed.empty() && platform.now() < giveUp)
    typed.append(buffer.data(), platform.readInput(buffer));
  EXPECT_EQ(typed, "x");
}

TEST(PosixPlatform, ATerminalThatNeverAnswersCostsTheDeadlineOnly) {
  {
    Pty pty;
    PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
    platform.enterRawMode();
    const TimePoint start = platform.now();
    const std::string replies = platform.askTerminal(
        "\x1b[c", start + milliseconds(60), [](std::string_view) -> std::size_t { return 0; });
    EXPECT_TRUE(replies.empty());
    EXPECT_GE(platform.now() - start, milliseconds(60));
    EXPECT_LT(platform.now() - start, milliseconds(2000));
  }
  // Without a terminal nothing is asked at all.
  Pipe pipe;
  PosixPlatform piped(pipe.readEnd.get(), pipe.writeEnd.get());
  EXPECT_TRUE(piped
                  .askTerminal("\x1b[c", piped.now() + milliseconds(500),
                               [](std::string_view) -> std::size_t { return 1; })
                  .empty());
}

struct SignalCase {
  int signal;
  PlatformEvents expected;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << sigabbrev_np(c.signal);
}

class PosixPlatformSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(PosixPlatformSignal, BecomesItsEventOnce) {
  // Whatever the test runner was started with, as an interactive shell would start us.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  struct sigaction before {};
  sigaction(GetParam().signal, &byDefault, &before);
  {
    Pty pty;
    PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
    ASSERT_EQ(raise(GetParam().signal), 0);
    const PlatformEvents events = platform.takeEvents();
    EXPECT_EQ(events.stopRequested, GetParam().expected.stopRequested);
    EXPECT_EQ(events.terminate, GetParam().expected.terminate);
    EXPECT_EQ(events.resized, GetParam().expected.resized);
    EXPECT_EQ(events.resumed, GetParam().expected.resumed);
    EXPECT_FALSE(anyEvent(platform.takeEvents()));
  }
  sigaction(GetParam().signal, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, PosixPlatformSignal,
                         ::testing::Values(SignalCase{SIGINT, {true, false, false, false}},
                                           SignalCase{SIGTERM, {false, true, false, false}},
                                           SignalCase{SIGHUP, {false, true, false, false}},
                                           SignalCase{SIGQUIT, {false, true, false, false}},
                                           SignalCase{SIGWINCH, {false, false, true, false}},
                                           SignalCase{SIGCONT, {false, false, false, true}}));

TEST(PosixPlatform, PutsBackTheSignalHandlingItFound) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    Pty pty;
    PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(PosixPlatform, SignalIgnoredBeforeStartStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  sigaction(SIGINT, &ignore, &before);
  {
    Pty pty;
    PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
    raise(SIGINT);
    EXPECT_FALSE(platform.takeEvents().stopRequested);
  }
  sigaction(SIGINT, &before, nullptr);
}

// Both ways the platform waits end at a signal, whatever the signal stands for.
struct CutShortCase {
  const char* wait;
  void (PosixPlatform::*waitUntil)(TimePoint);
  int signal;
  bool PlatformEvents::*event;
};

void PrintTo(const CutShortCase& c, std::ostream* out) {
  *out << c.wait << " " << sigabbrev_np(c.signal);
}

class PosixPlatformCutShort : public ::testing::TestWithParam<CutShortCase> {};

TEST_P(PosixPlatformCutShort, ASignalEndsTheWait) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  std::thread sender = signalSoon(GetParam().signal);
  const TimePoint start = platform.now();
  (platform.*GetParam().waitUntil)(start + std::chrono::seconds(10));
  sender.join();
  EXPECT_LT(platform.now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(platform.takeEvents().*GetParam().event);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, PosixPlatformCutShort,
    ::testing::Values(
        CutShortCase{"waitForInput", &PosixPlatform::waitForInput, SIGWINCH,
                     &PlatformEvents::resized},
        CutShortCase{"waitForInput", &PosixPlatform::waitForInput, SIGTERM,
                     &PlatformEvents::terminate},
        CutShortCase{"waitForInput", &PosixPlatform::waitForInput, SIGINT,
                     &PlatformEvents::stopRequested},
        CutShortCase{"sleepUntil", &PosixPlatform::sleepUntil, SIGTERM, &PlatformEvents::terminate},
        CutShortCase{"sleepUntil", &PosixPlatform::sleepUntil, SIGWINCH, &PlatformEvents::resized},
        CutShortCase{"sleepUntil", &PosixPlatform::sleepUntil, SIGINT,
                     &PlatformEvents::stopRequested}),
    [](const auto& testInfo) {
      return std::string(testInfo.param.wait) + sigabbrev_np(testInfo.param.signal);
    });

TEST(PosixPlatform, SleepsUntilTheDeadlineOnTheSteadyClock) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  // Callers mix the platform's clock with deadlines made from it; it must be the steady clock.
  EXPECT_LT(std::chrono::abs(platform.now() - SteadyClock::now()), milliseconds(100));
  const TimePoint deadline = platform.now() + milliseconds(30);
  platform.sleepUntil(deadline);
  EXPECT_GE(SteadyClock::now(), deadline);
  EXPECT_LT(SteadyClock::now() - deadline, milliseconds(1000));
}

TEST(PosixPlatform, KeysTypedDuringASleepAreKeptInOrder) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  platform.enterRawMode();
  ASSERT_EQ(write(pty.master.get(), "ab", 2), 2);
  const TimePoint deadline = platform.now() + milliseconds(50);
  platform.sleepUntil(deadline);
  EXPECT_GE(platform.now(), deadline);  // typing does not cut the sleep short
  ASSERT_EQ(write(pty.master.get(), "c", 1), 1);
  EXPECT_EQ(readAllInput(platform, 3), "abc");
}

TEST(PosixPlatform, InputEndingDuringASleepEndsItAtOnce) {
  Pipe input;
  Pty pty;
  PosixPlatform platform(input.readEnd.get(), pty.terminal.get());
  input.writeEnd.reset();
  const TimePoint start = platform.now();
  platform.sleepUntil(start + std::chrono::seconds(10));
  EXPECT_LT(platform.now() - start, milliseconds(1000));
  EXPECT_TRUE(platform.takeEvents().terminate);
}

// Ctrl+Z: the stopped process leaves the terminal as it found it, and takes it
// back when continued. Runs in a child, which is what gets stopped.
TEST(PosixPlatform, SuspendHandsTheTerminalBackAndResumeTakesItAgain) {
  Pty pty;
  const termios found = settingsOf(pty.terminal.get());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);             // a group of its own, so the stop is not discarded
    signal(SIGTSTP, SIG_DFL);  // whatever the test runner was started with
    int status = 1;
    {
      PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
      platform.enterRawMode();
      raise(SIGTSTP);
      const bool resumed = platform.takeEvents().resumed;
      const bool rawAgain = (settingsOf(pty.terminal.get()).c_lflag & ICANON) == 0;
      status = resumed && rawAgain ? 0 : 2;
    }
    _exit(status);
  }

  int status = 0;
  const TimePoint giveUp = SteadyClock::now() + std::chrono::seconds(5);
  pid_t waited = 0;
  while ((waited = waitpid(child, &status, WUNTRACED | WNOHANG)) == 0 &&
         SteadyClock::now() < giveUp)
    std::this_thread::sleep_for(milliseconds(5));
  if (waited != child || !WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the child did not stop";
  }
  expectSameSettings(settingsOf(pty.terminal.get()), found);
  const std::string restore = "\x1b[0m\x1b[?7h\x1b[?25h";
  EXPECT_EQ(readSome(pty.master.get(), restore.size()), restore);

  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "not resumed, or raw mode not taken back";
}

// How a child that ran a platform on a terminal of its own ended.
struct ChildEnd {
  int status = -1;  // when it exited
  int signal = 0;   // when a signal ended it
};

template <typename Run>
ChildEnd endOfChild(Run run) {
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    const rlimit noCoreDump{0, 0};  // SIGQUIT dumps core by default
    setrlimit(RLIMIT_CORE, &noCoreDump);
    for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT})
      ::signal(signal, SIG_DFL);  // whatever the test runner was started with
    run();
    _exit(99);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return {};
  if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
  return {WEXITSTATUS(status), 0};
}

// A run that a signal ended ends the process by that signal once the terminal is back, as
// its default would have; Ctrl+C is a stop asked for, and the run's status stands.
TEST(PosixPlatform, TheProcessEndsByTheSignalThatEndedTheRun) {
  const std::pair<int, ChildEnd> cases[] = {
      {SIGTERM, {-1, SIGTERM}}, {SIGHUP, {-1, SIGHUP}}, {SIGQUIT, {-1, SIGQUIT}}, {SIGINT, {5, 0}}};
  for (const auto& [signal, expected] : cases) {
    const ChildEnd end = endOfChild([signal = signal] {
      Pty pty;
      PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
      platform.enterRawMode();
      raise(signal);
      if (!anyEvent(platform.takeEvents())) _exit(98);
      platform.restoreTerminalModes();
      platform.endProcess(5);
    });
    EXPECT_EQ(end.status, expected.status) << sigabbrev_np(signal);
    EXPECT_EQ(end.signal, expected.signal) << sigabbrev_np(signal);
  }
}

// The SIGHUP of a terminal that closed is the closing itself, which ends the run as a
// keyboard at its end does: with the run's status, whichever of the two came first.
TEST(PosixPlatform, TheSighupOfAClosedTerminalLeavesTheRunsStatus) {
  const ChildEnd end = endOfChild([] {
    Pty pty;
    PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
    platform.enterRawMode();
    pty.master.reset();
    raise(SIGHUP);
    platform.restoreTerminalModes();
    platform.endProcess(5);
  });
  EXPECT_EQ(end.status, 5);
  EXPECT_EQ(end.signal, 0);
}

// From the moment the terminal is given back, the run has ended as it ended: a signal that
// would end a run, arriving then, is held until the process is gone.
TEST(PosixPlatform, SignalsAfterTheTerminalIsGivenBackDoNotChangeTheEnd) {
  const ChildEnd end = endOfChild([] {
    Pty pty;
    PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
    platform.enterRawMode();
    platform.restoreTerminalModes();
    for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT})
      raise(signal);
    platform.endProcess(3);
  });
  EXPECT_EQ(end.status, 3);
  EXPECT_EQ(end.signal, 0);
}

// A fault of the program itself: the terminal is given back from the handler, and the
// fault, coming again, ends the process as it would have. In a child, which dies of it.
TEST(PosixPlatform, AFaultGivesTheTerminalBackAndStillEndsTheProcess) {
  Pty pty;
  const termios found = settingsOf(pty.terminal.get());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCoreDump{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreDump);
    signal(SIGSEGV, SIG_DFL);  // the default a shell starts us with, not a sanitizer's
    PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
    platform.enterRawMode();
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) _exit(2);
    *static_cast<volatile char*>(page) = 1;
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  expectSameSettings(settingsOf(pty.terminal.get()), found);
  const std::string giveBack = "\x1b[0m\x1b[?7h\x1b[?25h";
  EXPECT_EQ(readSome(pty.master.get(), giveBack.size()), giveBack);
}

TEST(PosixPlatform, NoSpeakerBehindAPseudoTerminal) {
  Pty pty;
  PosixPlatform platform(pty.terminal.get(), pty.terminal.get());
  EXPECT_FALSE(platform.startSpeaker(440));
  platform.stopSpeaker();
  EXPECT_EQ(readSome(pty.master.get(), 1, milliseconds(50)),
            "");  // nothing written in place of the tone
}

TEST(PosixPlatform, OnlyOneOwnsTheSignalsAtATime) {
  Pty pty;
  {
    PosixPlatform first(pty.terminal.get(), pty.terminal.get());
    EXPECT_THROW(PosixPlatform(pty.terminal.get(), pty.terminal.get()), std::logic_error);
  }
  EXPECT_NO_THROW(PosixPlatform(pty.terminal.get(), pty.terminal.get()));
}

}  // namespace
}  // namespace meriskad
