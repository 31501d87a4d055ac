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
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace meriskad {
namespace {

// Everything the signal handlers touch. Plain data written by the platform
// before the flag that lets a handler use it.
struct TerminalState {
  int inputFd = -1;
  int outputFd = -1;
  bool outputIsTerminal = false;
  termios original{};
  termios raw{};
  volatile std::sig_atomic_t haveOriginal = 0;
  volatile std::sig_atomic_t rawActive = 0;
  // Set once the terminal is back as it was found, so no handler writes to it again.
  volatile std::sig_atomic_t givenBack = 0;
  volatile std::sig_atomic_t speakerFd = -1;  // the fd sounding a tone, or -1
  // What else to send when giving the terminal back: closing[0, closingLength).
  std::array<char, 256> closing{};
  volatile std::sig_atomic_t closingLength = 0;
};

TerminalState gTerminal;

// What the handlers report: lock-free atomics, so that takeEvents takes each one in a
// single step without holding the signals back.
using SignalFlag = std::atomic<int>;
static_assert(SignalFlag::is_always_lock_free);
SignalFlag gStopRequested{0};
SignalFlag gTerminate{0};
SignalFlag gResized{0};
SignalFlag gResumed{0};
// The first SIGTERM, SIGHUP or SIGQUIT of the run: the process ends by it.
SignalFlag gEndingSignal{0};
// The write end of the wake pipe: every handler puts a byte in it, so a wait that
// began just before the signal still ends at once (the self-pipe trick). The
// signals are never blocked, so a blocking call anywhere (a load's read) is still
// cut short by them.
volatile std::sig_atomic_t gWakeFd = -1;
bool gInstanceAlive = false;

// What a suspended or killed run leaves on the terminal: plain colours, auto-wrap on
// and a visible cursor, so the shell is usable.
constexpr std::string_view kGiveBackSequence = "\x1b[0m\x1b[?7h\x1b[?25h";
constexpr unsigned long kSpeakerClock = 1193182;
// How long the last bytes of a run, or of a killed one, may wait for a terminal that
// stopped reading.
constexpr auto kClosingWait = std::chrono::milliseconds(750);

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocked read, write or wait must return so the flag is seen.
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

long long monotonicMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Writes `bytes` to the non-blocking output, waiting for it at most kClosingWait in all.
// Async-signal-safe.
void writeWithinClosingWait(int fd, std::string_view bytes) {
  const long long giveUp = monotonicMilliseconds() + kClosingWait.count();
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    const long long left = giveUp - monotonicMilliseconds();
    if (count == 0 || errno != EAGAIN || left <= 0) return;
    pollfd output{fd, POLLOUT, 0};
    if (poll(&output, 1, static_cast<int>(left)) == 0) return;
  }
}

void reapplyRawMode() {
  if (gTerminal.rawActive) tcsetattr(gTerminal.inputFd, TCSANOW, &gTerminal.raw);
}

void silenceSpeaker() {
  const int fd = gTerminal.speakerFd;
  gTerminal.speakerFd = -1;
  if (fd >= 0) ioctl(fd, KIOCSOUND, 0UL);
}

void wake() {
  const int fd = gWakeFd;
  if (fd < 0) return;
  const int savedErrno = errno;
  // A full pipe is fine: the waiter has a byte to wake for already.
  [[maybe_unused]] const ssize_t written = write(fd, "", 1);
  errno = savedErrno;
}

void raiseFlag(SignalFlag& flag) {
  flag.store(1);
  wake();
}

void onStopRequest(int) {
  raiseFlag(gStopRequested);
}
void onTerminate(int signal) {
  int none = 0;
  gEndingSignal.compare_exchange_strong(none, signal);
  raiseFlag(gTerminate);
}
void onResize(int) {
  raiseFlag(gResized);
}

void onContinue(int) {
  const int savedErrno = errno;
  reapplyRawMode();
  errno = savedErrno;
  raiseFlag(gResumed);
}

// The terminal as it was found, from a handler: its modes, and the pen, auto-wrap and
// cursor the renderer may have changed. Async-signal-safe.
void giveTerminalBackFromHandler() {
  if (gTerminal.givenBack) return;
  if (gTerminal.haveOriginal) tcsetattr(gTerminal.inputFd, TCSANOW, &gTerminal.original);
  if (gTerminal.outputIsTerminal) {
    writeWithinClosingWait(gTerminal.outputFd, kGiveBackSequence);
    const auto length = static_cast<std::size_t>(gTerminal.closingLength);
    if (length > 0)
      writeWithinClosingWait(gTerminal.outputFd,
                             std::string_view(gTerminal.closing.data(), length));
  }
  silenceSpeaker();
}

// Ctrl+Z: hand the terminal back as we found it, stop for real, and take it
// again when continued. Only async-signal-safe calls in here.
void onSuspend(int signal) {
  const int savedErrno = errno;
  giveTerminalBackFromHandler();

  setHandler(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);

  // Continued.
  setHandler(signal, onSuspend);
  reapplyRawMode();
  errno = savedErrno;
  raiseFlag(gResumed);
}

// What each signal we take over does.
enum class Role {
  stop,       // Ctrl+C: a stop at the next key
  terminate,  // end the run, giving the terminal back first
  suspend,    // Ctrl+Z
  resize,
  resume,
  ignore,  // SIGPIPE: a vanished reader shows up as EPIPE instead
  fatal,   // would end the process at once: give the terminal back, then let it
};

Role roleOf(int signal) {
  switch (signal) {
    case SIGINT:
      return Role::stop;
    case SIGTERM:
    case SIGHUP:
    case SIGQUIT:
      return Role::terminate;
    case SIGTSTP:
      return Role::suspend;
    case SIGWINCH:
      return Role::resize;
    case SIGCONT:
      return Role::resume;
    case SIGPIPE:
      return Role::ignore;
    default:
      return Role::fatal;
  }
}

// A fault of the program itself, which comes back when the faulting instruction runs again.
bool isFault(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL ||
         signal == SIGSYS;
}

// Every signal whose default ends the process, and the ones we act on. SIGKILL and SIGSTOP
// cannot be caught.
constexpr std::array kNamedSignals = {
    SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT, SIGPIPE, SIGUSR1,
    SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,  SIGIO,   SIGPWR,  SIGSYS,
    SIGSTKFLT, SIGABRT, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,   SIGTRAP,
};

std::array<struct sigaction, NSIG> gPrevious{};
std::array<bool, NSIG> gTakenOver{};

template <typename Each>
void forEachHandledSignal(Each each) {
  for (const int signal : kNamedSignals)
    each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    each(signal);
}

// A signal that would have ended the process: the terminal is given back, then the
// signal does what it would have done without us (the default: the end, with a core
// dump where that is its way; or whatever handler was there before, such as a
// sanitizer's).
void onFatal(int signal, siginfo_t* info, void*) {
  giveTerminalBackFromHandler();
  gTerminal.givenBack = 1;
  sigaction(signal, &gPrevious[static_cast<std::size_t>(signal)], nullptr);
  if (isFault(signal) && info != nullptr && info->si_code > 0) return;  // it comes again
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void installHandler(int signal) {
  struct sigaction& previous = gPrevious[static_cast<std::size_t>(signal)];
  if (sigaction(signal, nullptr, &previous) != 0) return;
  const bool ignored = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
  const bool byDefault = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_DFL;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocked read, write or wait must return so the flag is seen.
  action.sa_flags = 0;
  switch (roleOf(signal)) {
    case Role::stop:
    case Role::terminate:
    case Role::suspend:
      if (ignored) return;  // a shell or nohup ignored it for us: leave it so
      action.sa_handler = roleOf(signal) == Role::stop        ? onStopRequest
                          : roleOf(signal) == Role::terminate ? onTerminate
                                                              : onSuspend;
      break;
    case Role::resize:
      action.sa_handler = onResize;
      break;
    case Role::resume:
      action.sa_handler = onContinue;
      break;
    case Role::ignore:
      action.sa_handler = SIG_IGN;
      break;
    case Role::fatal:
      // Left alone when ignored, or when someone else handles it and it is no fault of
      // ours (a profiler's SIGPROF); a fault goes on to that handler after us.
      if (ignored || (!byDefault && !isFault(signal))) return;
      action.sa_sigaction = onFatal;
      action.sa_flags = SA_SIGINFO;
      // No second signal's handler in the middle of this one.
      sigfillset(&action.sa_mask);
      break;
  }
  if (sigaction(signal, &action, nullptr) == 0) gTakenOver[static_cast<std::size_t>(signal)] = true;
}

void installHandlers() {
  gTakenOver.fill(false);
  forEachHandledSignal(installHandler);
}

void restoreHandlers() {
  forEachHandledSignal([](int signal) {
    if (gTakenOver[static_cast<std::size_t>(signal)])
      sigaction(signal, &gPrevious[static_cast<std::size_t>(signal)], nullptr);
  });
}

// The signals that end a run. Once the terminal is given back they are held, so that one
// arriving while the process ends (a terminal closing after us) cannot change how it ends.
sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT})
    sigaddset(&set, signal);
  return set;
}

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
  if (gInstanceAlive) throw std::logic_error("a PosixPlatform already owns the signals");
  std::array<int, 2> wakeEnds{};
  if (pipe2(wakeEnds.data(), O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error("no pipe for the signal handlers");
  wakeRead_.reset(wakeEnds[0]);
  wakeWrite_.reset(wakeEnds[1]);
  gInstanceAlive = true;
  gTerminal.haveOriginal = 0;
  gTerminal.rawActive = 0;
  gTerminal.givenBack = 0;
  gTerminal.speakerFd = -1;
  gTerminal.inputFd = inputFd;
  gTerminal.outputFd = writeFd_;
  gTerminal.outputIsTerminal = isatty(outputFd) == 1;
  gStopRequested = 0;
  gTerminate = 0;
  gResized = 0;
  gResumed = 0;
  gEndingSignal = 0;
  gWakeFd = wakeWrite_.get();
  sigprocmask(SIG_SETMASK, nullptr, &maskFound_);
  installHandlers();
}

PosixPlatform::~PosixPlatform() {
  stopSpeaker();
  if (gTerminal.rawActive) restoreTerminalModes();
  // Whatever came while the signals were held goes to our handlers, before the ones
  // found are put back.
  sigprocmask(SIG_SETMASK, &maskFound_, nullptr);
  restoreHandlers();
  gWakeFd = -1;
  gInstanceAlive = false;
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
    const bool ending = runEnding_ || gTerminate.load() != 0 || inputGone_ || goneUntaken_;
    if (!ending) return std::nullopt;
    closingDeadline_ = now() + kClosingWait;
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
  while (end == 0 && !inputGone_ && now() < deadline && !eventWaiting()) {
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
  PlatformEvents events;
  events.stopRequested = gStopRequested.exchange(0) != 0;
  events.terminate = (gTerminate.exchange(0) != 0) || goneUntaken_;
  // From here on, what is left to write waits for a stalled terminal only so long.
  if (events.terminate) runEnding_ = true;
  events.resized = gResized.exchange(0) != 0;
  events.resumed = gResumed.exchange(0) != 0;
  goneUntaken_ = false;
  return events;
}

void PosixPlatform::enterRawMode() {
  if (givenBack_) {
    sigprocmask(SIG_SETMASK, &maskFound_, nullptr);
    givenBack_ = false;
    endedBy_ = 0;
  }
  gTerminal.givenBack = 0;
  if (isatty(inputFd_) != 1) return;
  if (!gTerminal.haveOriginal) {
    if (tcgetattr(inputFd_, &gTerminal.original) != 0) return;
    gTerminal.raw = rawModeOf(gTerminal.original);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gTerminal.haveOriginal = 1;
  }
  if (tcsetattr(inputFd_, TCSANOW, &gTerminal.raw) == 0) gTerminal.rawActive = 1;
}

void PosixPlatform::setClosingBytes(std::string_view bytes) {
  // A handler sees either no bytes or all of them.
  gTerminal.closingLength = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const std::size_t length = std::min(bytes.size(), gTerminal.closing.size());
  std::copy_n(bytes.begin(), length, gTerminal.closing.begin());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gTerminal.closingLength = static_cast<std::sig_atomic_t>(length);
}

void PosixPlatform::restoreTerminalModes() {
  // Held first, so that a signal seen to come after the terminal is back is held too.
  if (!givenBack_) {
    const sigset_t ending = endingSignals();
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    givenBack_ = true;
    endedBy_ = gEndingSignal.load();
  }
  gTerminal.givenBack = 1;
  if (!gTerminal.haveOriginal) return;
  gTerminal.rawActive = 0;
  // TCSANOW, not TCSADRAIN: draining waits on a terminal that may have stopped
  // reading; not TCSAFLUSH: keys typed ahead belong to the shell now.
  tcsetattr(inputFd_, TCSANOW, &gTerminal.original);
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
  gTerminal.speakerFd = *fd;
  return true;
}

void PosixPlatform::stopSpeaker() {
  silenceSpeaker();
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
  return gStopRequested || gTerminate || gResized || gResumed || goneUntaken_;
}

}  // namespace meriskad
