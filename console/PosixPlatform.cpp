#include "console/PosixPlatform.hpp"

#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/SignalHandlers.hpp"

namespace meriskad {
namespace {

constexpr unsigned long kSpeakerClock = 1193182;

// A private opening of the terminal or pipe behind `fd` that never blocks, so that the
// open file we share with the shell keeps its flags (and cannot keep ours if we die).
// Empty where none is needed (a regular file never blocks, a descriptor may be
// non-blocking already) or none can be made (a socket cannot be opened again).
UniqueFd openNonBlocking(int fd, int accessMode) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) return {};
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK) != 0) return {};
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return UniqueFd(
      open(path.c_str(), accessMode | (flags & O_APPEND) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

bool isNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

timespec toTimespec(Nanoseconds duration) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  timespec result{};
  result.tv_sec = static_cast<time_t>(seconds.count());
  result.tv_nsec = static_cast<long>((duration - seconds).count());
  return result;
}

termios rawModeOf(const termios& original) {
  termios raw = original;
  // ISIG stays: Ctrl+C must come as SIGINT (our Ctrl+Break) and Ctrl+Z must suspend.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  // CR must stay CR (our Enter is 13) and Ctrl+S/Ctrl+Q are keys, not flow control;
  // all eight bits are kept for UTF-8.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  // Output is ours byte for byte: the renderer moves down with a bare LF, which
  // ONLCR would turn into CR LF.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

PosixPlatform::PosixPlatform(int inputFd, int outputFd, TerminalProfile profile)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      privateInput_(openNonBlocking(inputFd, O_RDONLY)),
      readFd_(privateInput_ ? privateInput_.get() : inputFd),
      readsWithoutWaiting_(isNonBlocking(readFd_)),
      privateOutput_(openNonBlocking(outputFd, O_WRONLY)),
      writeFd_(privateOutput_ ? privateOutput_.get() : outputFd),
      writesWithoutWaiting_(isNonBlocking(writeFd_)),
      profile_(profile) {
  std::array<int, 2> wakeEnds{};
  if (pipe2(wakeEnds.data(), O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error("no pipe for the signal handlers");
  wakeRead_.reset(wakeEnds[0]);
  wakeWrite_.reset(wakeEnds[1]);
  sigprocmask(SIG_SETMASK, nullptr, &maskFound_);
  signals::install(inputFd, writeFd_, isatty(outputFd) == 1, wakeWrite_.get());
}

PosixPlatform::~PosixPlatform() {
  stopSpeaker();
  if (signals::rawActive()) restoreTerminalModes();
  // Whatever came while the signals were held goes to our handlers, before the ones
  // found are put back.
  sigprocmask(SIG_SETMASK, &maskFound_, nullptr);
  signals::uninstall();
}

TimePoint PosixPlatform::now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const Nanoseconds sinceBoot = std::chrono::seconds(ts.tv_sec) + Nanoseconds(ts.tv_nsec);
  return TimePoint(std::chrono::duration_cast<SteadyClock::duration>(sinceBoot));
}

void PosixPlatform::sleepUntil(TimePoint deadline) {
  // Sleep on the keyboard, so that input going away (end of file, a hung-up terminal)
  // ends the run at once instead of after the pause. What is typed meanwhile is kept
  // for readInput, in order. One ppoll a pacing step, when nothing happens.
  constexpr std::size_t kTypedAheadLimit = 4096;
  for (;;) {
    if (eventWaiting()) return;
    const TimePoint start = now();
    if (start >= deadline) return;
    const bool watchKeys = !inputGone_ && typedAhead_.size() < kTypedAheadLimit;
    if (waitUntil(start, deadline, watchKeys)) {
      std::array<char, 512> buffer{};
      typedAhead_.append(buffer.data(), readTerminal(buffer));
    }
  }
}

void PosixPlatform::waitForInput(TimePoint deadline) {
  if (!typedAhead_.empty() || eventWaiting()) return;
  // Once the keyboard is gone only a signal or the deadline can end the wait.
  waitUntil(now(), deadline, !inputGone_);
}

bool PosixPlatform::waitUntil(TimePoint start, TimePoint deadline, bool watchKeys) {
  std::optional<timespec> timeout;
  if (deadline <= start) {
    timeout = timespec{};
  } else if (deadline != TimePoint::max()) {
    timeout = toTimespec(deadline - start);
  }
  std::array<pollfd, 2> watched{{{wakeRead_.get(), POLLIN, 0}, {readFd_, POLLIN, 0}}};
  const nfds_t count = watchKeys ? 2 : 1;
  const int ready = ppoll(watched.data(), count, timeout ? &*timeout : nullptr, nullptr);
  if (ready < 0) {
    keyboardQuietAt_.reset();  // a signal: the keys are not known
    return false;
  }
  if ((watched[0].revents & POLLIN) != 0) drainWakePipe();
  if (!watchKeys) return false;
  const short keys = watched[1].revents;
  if ((keys & POLLNVAL) != 0) {
    markInputGone();
    return false;
  }
  if ((keys & (POLLIN | POLLHUP | POLLERR)) == 0) {
    keyboardQuietAt_ = now();
    return false;
  }
  keyboardQuietAt_.reset();
  return true;
}

void PosixPlatform::drainWakePipe() {
  std::array<char, 64> bytes{};
  while (read(wakeRead_.get(), bytes.data(), bytes.size()) > 0) {
  }
}

std::size_t PosixPlatform::readInput(std::span<char> buffer) {
  if (!typedAhead_.empty()) {
    const std::size_t count = std::min(buffer.size(), typedAhead_.size());
    std::copy_n(typedAhead_.begin(), count, buffer.begin());
    typedAhead_.erase(0, count);
    return count;
  }
  // The wait that ended a moment ago saw no key: no need to look again so soon.
  if (keyboardQuietAt_ && now() - *keyboardQuietAt_ < kKeyboardStaysQuiet) return 0;
  return readTerminal(buffer);
}

std::size_t PosixPlatform::readTerminal(std::span<char> buffer) {
  if (inputGone_ || buffer.empty()) return 0;
  if (!readsWithoutWaiting_) {
    // A read may wait here (for a writer, or a line): look first.
    pollfd input{readFd_, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) {
      keyboardQuietAt_ = now();
      return 0;
    }
    if ((input.revents & POLLNVAL) != 0) {
      markInputGone();
      return 0;
    }
  }
  // Never a wait: a Ctrl+C can flush the terminal's input between the look that saw a
  // key and this read, which then finds nothing.
  const ssize_t count = read(readFd_, buffer.data(), buffer.size());
  if (count > 0) {
    keyboardQuietAt_.reset();
    return static_cast<std::size_t>(count);
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    keyboardQuietAt_ = now();
    return 0;
  }
  markInputGone();  // end of file, or EIO from a hung-up terminal
  return 0;
}

void PosixPlatform::writeOutput(std::string_view bytes) {
  while (!bytes.empty() && !outputGone_) {
    const ssize_t count = write(writeFd_, bytes.data(), bytes.size());
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      // Cut short by a signal (an output that blocks), or the terminal is not reading.
      if (!waitForOutput()) return;
    } else {
      markOutputGone();  // EIO, EPIPE: nobody is reading any more
    }
  }
}

bool PosixPlatform::waitForOutput() {
  for (;;) {
    const std::optional<TimePoint> giveUp = closingDeadline();
    const TimePoint start = now();
    if (giveUp && start >= *giveUp) return false;
    if (!writesWithoutWaiting_) return true;  // the write itself waits, and a signal cuts it short
    std::optional<timespec> timeout;
    if (giveUp) timeout = toTimespec(*giveUp - start);
    std::array<pollfd, 2> watched{{{writeFd_, POLLOUT, 0}, {wakeRead_.get(), POLLIN, 0}}};
    if (ppoll(watched.data(), watched.size(), timeout ? &*timeout : nullptr, nullptr) < 0)
      continue;  // a signal: it may have begun the end of the run
    if ((watched[1].revents & POLLIN) != 0) drainWakePipe();
    if ((watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      markOutputGone();
      return false;
    }
    if ((watched[0].revents & POLLOUT) != 0) return true;
  }
}

std::optional<TimePoint> PosixPlatform::closingDeadline() {
  if (!closingDeadline_) {
    const bool ending = runEnding_ || signals::terminateRaised() || inputGone_ || goneUntaken_;
    if (!ending) return std::nullopt;
    closingDeadline_ = now() + signals::kClosingWait;
  }
  return closingDeadline_;
}

std::string PosixPlatform::askTerminal(
    std::string_view questions, TimePoint deadline,
    const std::function<std::size_t(std::string_view)>& answersEnd) {
  if (isatty(inputFd_) != 1 || isatty(outputFd_) != 1 || inputGone_) return {};
  writeOutput(questions);
  std::string replies;
  std::size_t end = 0;
  // A resize is told later, as ever; only an end of the run cuts the answers short. (A
  // terminal window that takes its size as it opens sends SIGWINCH just as it answers.)
  while (end == 0 && !inputGone_ && now() < deadline && !signals::terminateRaised() &&
         !goneUntaken_) {
    if (!waitUntil(now(), deadline, true)) continue;
    std::array<char, 512> buffer{};
    replies.append(buffer.data(), readTerminal(buffer));
    end = answersEnd(replies);
  }
  // Keys typed after the answers are the user's.
  if (end > 0) {
    typedAhead_.append(replies, end, std::string::npos);
    replies.resize(end);
  }
  return replies;
}

TerminalSize PosixPlatform::terminalSize() {
  for (const int fd : {outputFd_, inputFd_}) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      return TerminalSize{size.ws_row, size.ws_col, size.ws_xpixel, size.ws_ypixel};
  }
  return TerminalSize{};
}

PlatformEvents PosixPlatform::takeEvents() {
  // Called for every character replayed: nothing to take is the common case, and a
  // signal that lands right after this look is taken by the next call.
  if (!eventWaiting()) return {};
  const signals::Raised raised = signals::take();
  PlatformEvents events;
  events.stopRequested = raised.stop;
  events.terminate = raised.terminate || goneUntaken_;
  // From here on, what is left to write waits for a stalled terminal only so long.
  if (events.terminate) runEnding_ = true;
  events.resized = raised.resized;
  events.resumed = raised.resumed;
  goneUntaken_ = false;
  return events;
}

void PosixPlatform::enterRawMode() {
  if (givenBack_) {
    sigprocmask(SIG_SETMASK, &maskFound_, nullptr);
    givenBack_ = false;
    endedBy_ = 0;
  }
  signals::setGivenBack(false);
  if (isatty(inputFd_) != 1) return;
  if (!signals::modesKept()) {
    termios found{};
    if (tcgetattr(inputFd_, &found) != 0) return;
    signals::keepModes(found, rawModeOf(found));
  }
  if (tcsetattr(inputFd_, TCSANOW, &signals::rawModes()) == 0) signals::setRawActive(true);
}

void PosixPlatform::setClosingBytes(std::string_view bytes) {
  signals::setClosingBytes(bytes);
}

void PosixPlatform::restoreTerminalModes() {
  // Held first, so that a signal seen to come after the terminal is back is held too.
  if (!givenBack_) {
    const sigset_t ending = signals::endingSignals();
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    givenBack_ = true;
    endedBy_ = signals::endingSignal();
  }
  signals::setGivenBack(true);
  if (!signals::modesKept()) return;
  signals::setRawActive(false);
  // TCSANOW, not TCSADRAIN: draining waits on a terminal that may have stopped
  // reading; not TCSAFLUSH: keys typed ahead belong to the shell now.
  tcsetattr(inputFd_, TCSANOW, &signals::foundModes());
}

void PosixPlatform::endProcess(int status) {
  restoreTerminalModes();
  stopSpeaker();
  if (endedBy_ != 0 && !(endedBy_ == SIGHUP && terminalHungUp())) {
    // As its default would have ended the process, now that the terminal is back: the
    // parent sees the signal (a shell reports it, 128 + its number).
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(endedBy_, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, endedBy_);
    raise(endedBy_);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
  }
  // Not back through main: this object's destructor would put the default handlers
  // back while the process is still ending.
  std::exit(status);
}

// The SIGHUP of a terminal that has closed is the closing itself, which ends a run as a
// keyboard at its end does: with the run's status, whichever of the two came first.
bool PosixPlatform::terminalHungUp() {
  if (inputGone_ || outputGone_) return true;
  pollfd input{readFd_, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool PosixPlatform::startSpeaker(int frequency) {
  if (frequency <= 0) return false;
  const std::optional<int> fd = speakerFd();
  if (!fd) return false;
  const unsigned long divisor =
      std::max(1UL, kSpeakerClock / static_cast<unsigned long>(frequency));
  if (ioctl(*fd, KIOCSOUND, divisor) != 0) return false;
  signals::setSpeaker(*fd);
  return true;
}

void PosixPlatform::stopSpeaker() {
  signals::silenceSpeaker();
}

std::optional<int> PosixPlatform::speakerFd() {
  if (!speakerProbed_) {
    speakerProbed_ = true;
    // Only a Linux virtual console answers KDGETMODE; a terminal emulator's pty does not.
    for (const int fd : {outputFd_, inputFd_}) {
      int mode = 0;
      if (ioctl(fd, KDGETMODE, &mode) == 0) {
        speakerFd_ = fd;
        break;
      }
    }
  }
  return speakerFd_;
}

void PosixPlatform::markInputGone() {
  if (!inputGone_) goneUntaken_ = true;
  inputGone_ = true;
}

void PosixPlatform::markOutputGone() {
  if (!outputGone_) goneUntaken_ = true;
  outputGone_ = true;
}

bool PosixPlatform::eventWaiting() const {
  return signals::anyRaised() || goneUntaken_;
}

}  // namespace meriskad
