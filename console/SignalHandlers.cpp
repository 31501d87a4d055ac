#include "console/SignalHandlers.hpp"

#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace meriskad::signals {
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

void silenceSpeakerNow() {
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
  silenceSpeakerNow();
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

}  // namespace

void install(int inputFd, int outputFd, bool outputIsTerminal, int wakeFd) {
  if (gInstanceAlive) throw std::logic_error("a PosixPlatform already owns the signals");
  gInstanceAlive = true;
  gTerminal.haveOriginal = 0;
  gTerminal.rawActive = 0;
  gTerminal.givenBack = 0;
  gTerminal.speakerFd = -1;
  gTerminal.inputFd = inputFd;
  gTerminal.outputFd = outputFd;
  gTerminal.outputIsTerminal = outputIsTerminal;
  gStopRequested = 0;
  gTerminate = 0;
  gResized = 0;
  gResumed = 0;
  gEndingSignal = 0;
  gWakeFd = wakeFd;
  installHandlers();
}

void uninstall() {
  restoreHandlers();
  gWakeFd = -1;
  gInstanceAlive = false;
}

bool anyRaised() {
  return gStopRequested || gTerminate || gResized || gResumed;
}

bool terminateRaised() {
  return gTerminate.load() != 0;
}

Raised take() {
  Raised raised;
  raised.stop = gStopRequested.exchange(0) != 0;
  raised.terminate = gTerminate.exchange(0) != 0;
  raised.resized = gResized.exchange(0) != 0;
  raised.resumed = gResumed.exchange(0) != 0;
  return raised;
}

int endingSignal() {
  return gEndingSignal.load();
}

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT})
    sigaddset(&set, signal);
  return set;
}

bool modesKept() {
  return gTerminal.haveOriginal != 0;
}

void keepModes(const termios& found, const termios& raw) {
  if (gTerminal.haveOriginal) return;
  gTerminal.original = found;
  gTerminal.raw = raw;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gTerminal.haveOriginal = 1;
}

const termios& foundModes() {
  return gTerminal.original;
}

const termios& rawModes() {
  return gTerminal.raw;
}

void setRawActive(bool active) {
  gTerminal.rawActive = active ? 1 : 0;
}

bool rawActive() {
  return gTerminal.rawActive != 0;
}

void setGivenBack(bool givenBack) {
  gTerminal.givenBack = givenBack ? 1 : 0;
}

void setClosingBytes(std::string_view bytes) {
  // A handler sees either no bytes or all of them.
  gTerminal.closingLength = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const std::size_t length = std::min(bytes.size(), gTerminal.closing.size());
  std::copy_n(bytes.begin(), length, gTerminal.closing.begin());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gTerminal.closingLength = static_cast<std::sig_atomic_t>(length);
}

void setSpeaker(int fd) {
  gTerminal.speakerFd = fd;
}

void silenceSpeaker() {
  silenceSpeakerNow();
}

}  // namespace meriskad::signals
