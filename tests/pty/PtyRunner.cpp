/*
 * Runs a program on a pseudo-terminal through an intermediate keeper process, and lets a test
 * type, read and wait. The test forks the keeper, which forks the program and sends fixed-size
 * records of its start, stops and end down a pipe; output comes back through the terminal's master
 * side or a second pipe. There is no background thread: once started, the transcript and the known
 * state move on only when a method reaches readOnce. The destructor and a failed constructor share
 * one cleanup, which ends the program before collecting the keeper.
 */
#include "tests/pty/PtyRunner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "tests/pty/ProcessStats.hpp"

namespace meriskad::testing {

namespace {

using Clock = std::chrono::steady_clock;

// What the keeper tells the test about the program, one record per write
// (small enough to be atomic on a pipe).
struct KeeperReport {
  enum Kind : int { started, stopped, continued, ended } kind;
  pid_t pid;
  int status;
  long cpuMicroseconds;
};

// Reads errno, so it has to be called straight after the failing call.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void setNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) fail("fcntl");
}

void setCloseOnExec(int fd) {
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) fail("fcntl");
}

long microsecondsOf(const timeval& t) {
  return t.tv_sec * 1000000L + t.tv_usec;
}

// Between fork and exec only async-signal-safe calls: plain system calls.
void writeAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Where the kernel refuses close_range, closes descriptors one by one up to 4095.
void closeFrom(int lowest) {
  if (syscall(SYS_close_range, lowest, ~0U, 0) == 0) return;
  for (int fd = lowest; fd < 4096; ++fd)
    ::close(fd);
}

// Ignored signals and the blocked mask survive exec, so without this the program would inherit the
// test process's settings. The calls that fail for SIGKILL and SIGSTOP do no harm.
void resetSignals() {
  for (int s = 1; s < NSIG; ++s)
    ::signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Everything execve needs, built before the fork because allocating memory is not
// async-signal-safe. argv and envp point into strings, so strings must neither change nor go away
// while they are in use.
struct ExecPlan {
  std::vector<std::string> strings;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// Like execvp, but on the PATH the program is given rather than our own.
std::string programPath(const PtyOptions& options) {
  if (options.program.find('/') != std::string::npos) return options.program;
  std::string_view path = "/usr/bin:/bin";
  for (const std::string& variable : options.environment)
    if (variable.starts_with("PATH=")) path = std::string_view(variable).substr(5);
  while (!path.empty()) {
    // With "/usr/bin:/bin" the colon is at 8, so the first candidate lies in "/usr/bin" and 9
    // characters are dropped. The last entry has no colon; both min calls then stop at the end of
    // the text.
    const std::size_t colon = std::min(path.find(':'), path.size());
    const std::string candidate = std::string(path.substr(0, colon)) + "/" + options.program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    path.remove_prefix(std::min(colon + 1, path.size()));
  }
  return options.program;  // execve fails, and the program ends with 127
}

ExecPlan planOf(const PtyOptions& options) {
  ExecPlan plan;
  plan.strings.push_back(programPath(options));
  plan.strings.insert(plan.strings.end(), options.arguments.begin(), options.arguments.end());
  const std::size_t argc = plan.strings.size();
  plan.strings.insert(plan.strings.end(), options.environment.begin(), options.environment.end());
  // Pointers are taken only after the last string is in, since a growing vector moves its strings.
  // Those before argc go to argv, the rest to envp.
  for (std::size_t i = 0; i < plan.strings.size(); ++i)
    (i < argc ? plan.argv : plan.envp).push_back(plan.strings[i].data());
  plan.argv.push_back(nullptr);
  plan.envp.push_back(nullptr);
  return plan;
}

// The program itself: its own process group, in the foreground once the keeper
// has handed it the terminal.
[[noreturn]] void runProgram(const ExecPlan& plan, const PtyOptions& options, int slave,
                             int handedOver, int outputWrite) {
  setpgid(0, 0);
  char go = 0;
  // No byte is ever sent: the read returns 0 when the last write end of the pipe closes, which the
  // keeper does after tcsetpgrp. The program's own copy of that end must therefore be closed
  // already.
  while (::read(handedOver, &go, 1) < 0 && errno == EINTR) {
  }
  int input = slave;
  if (options.input == InputFrom::devNull) input = ::open("/dev/null", O_RDONLY);
  if (options.input == InputFrom::file) input = ::open(options.inputFile.c_str(), O_RDONLY);
  const int output = options.output == OutputTo::pipe ? outputWrite : slave;
  // An input that could not be opened is -1, so dup2 fails and the run ends with 126. Standard
  // error goes to the terminal even when the output is a pipe.
  if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(slave, 2) < 0) _exit(126);
  closeFrom(3);
  if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
  resetSignals();
  execve(plan.argv[0], plan.argv.data(), plan.envp.data());
  _exit(127);
}

// Set once the program is forked, and read by the signal handler, hence the type. The handler
// checks for zero because kill with 0 would signal the keeper's own group.
volatile sig_atomic_t gProgramGroup = 0;

void forwardHangUp(int) {
  if (gProgramGroup > 0) ::kill(-static_cast<pid_t>(gProgramGroup), SIGHUP);
}

// The keeper: session leader with the pty as its controlling terminal, like a
// shell, so the program's process group is not orphaned and job control works.
[[noreturn]] void runKeeper(const ExecPlan& plan, const PtyOptions& options, int slave, int reports,
                            int outputWrite) {
  // setsid comes first: only a session leader without a terminal can take one as its controlling
  // terminal.
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) < 0) _exit(125);
  int handOver[2];
  if (pipe(handOver) != 0) _exit(125);
  const pid_t program = fork();
  if (program < 0) _exit(125);
  if (program == 0) {
    ::close(handOver[1]);
    ::close(reports);
    runProgram(plan, options, slave, handOver[0], outputWrite);
  }
  // Parent and child both make this call, so the group exists whichever of them runs first;
  // tcsetpgrp below depends on it.
  setpgid(program, program);
  ::signal(SIGTTOU, SIG_IGN);
  // On the terminal's hang-up the kernel signals only the session leader; like a
  // shell, the keeper passes SIGHUP on to its job, and lives on to report the end.
  gProgramGroup = program;
  // No SA_RESTART: a hang-up may interrupt wait4 below, which then fails with EINTR and is called
  // again.
  struct sigaction onHangUp {};
  onHangUp.sa_handler = forwardHangUp;
  sigaction(SIGHUP, &onHangUp, nullptr);
  tcsetpgrp(slave, program);
  ::close(handOver[0]);
  ::close(handOver[1]);  // the program goes on
  ::close(slave);        // the session keeps its controlling terminal
  // The keeper's copy would otherwise hold the pipe open after the program has ended.
  if (outputWrite >= 0) ::close(outputWrite);
  // This tells of the fork, not of a successful exec: a program that cannot be executed is
  // reported as started, then as ended with status 127.
  KeeperReport report{KeeperReport::started, program, 0, 0};
  writeAll(reports, &report, sizeof report);
  for (;;) {
    int status = 0;
    rusage usage{};
    // The two flags make wait4 return for stops and continues as well as for the end, so one loop
    // reports every change of state.
    const pid_t r = wait4(program, &status, WUNTRACED | WCONTINUED, &usage);
    if (r < 0) {
      if (errno == EINTR) continue;
      _exit(124);
    }
    report.status = status;
    report.cpuMicroseconds = microsecondsOf(usage.ru_utime) + microsecondsOf(usage.ru_stime);
    if (WIFSTOPPED(status)) {
      report.kind = KeeperReport::stopped;
    } else if (WIFCONTINUED(status)) {
      report.kind = KeeperReport::continued;
    } else {
      report.kind = KeeperReport::ended;
    }
    writeAll(reports, &report, sizeof report);
    if (report.kind == KeeperReport::ended) _exit(0);
  }
}

}  // namespace

std::vector<std::string> PtyOptions::defaultEnvironment() {
  // The pseudo-terminal answers no questions, so the run would wait for the answers about
  // pictures for nothing: a test about pictures asks for them itself.
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                                  "MERISKAD_GRAPHICS=off"};
  // The program gets only the variables listed here, not the test's environment, so sanitizer
  // settings have to be copied over by name.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  return env;
}

TerminalModes TerminalModes::of(const termios& t) {
  TerminalModes m;
  m.inputFlags = t.c_iflag;
  m.outputFlags = t.c_oflag;
  m.controlFlags = t.c_cflag;
  m.localFlags = t.c_lflag;
  std::copy(std::begin(t.c_cc), std::end(t.c_cc), m.controlCharacters.begin());
  m.inputSpeed = cfgetispeed(&t);
  m.outputSpeed = cfgetospeed(&t);
  return m;
}

std::string TerminalModes::describe() const {
  std::ostringstream out;
  out << std::hex << inputFlags << ':' << outputFlags << ':' << controlFlags << ':' << localFlags;
  for (const cc_t c : controlCharacters)
    out << ':' << static_cast<unsigned>(c);
  out << " speed " << std::dec << inputSpeed << '/' << outputSpeed;
  return out.str();
}

std::string ChildExit::describe() const {
  std::string s = signal != 0 ? "killed by signal " + std::to_string(signal)
                              : "exit status " + std::to_string(code);
  return s + ", cpu " + std::to_string(cpuTime.count()) + " us";
}

PtyRunner::PtyRunner(PtyOptions options, OutputSink sink) : sink_(std::move(sink)) {
  // A constructor that throws gets no destructor call, so the processes and descriptors made so
  // far are released here.
  try {
    start(options);
  } catch (...) {
    killEverything();
    throw;
  }
}

PtyRunner::~PtyRunner() {
  killEverything();
}

// Opens the terminal and pipes, forks the keeper and waits for its first report. The test keeps
// its own slave descriptor open, so the terminal outlives the program and its modes can still be
// read afterwards.
void PtyRunner::start(const PtyOptions& options) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) fail("openpty");
  setCloseOnExec(master_);
  setCloseOnExec(slave_);
  // readFrom reads until nothing is left; on a blocking descriptor its last read would hang.
  setNonBlocking(master_);
  termios t{};
  if (tcgetattr(slave_, &t) != 0) fail("tcgetattr");
  if (options.rawTerminal) {
    cfmakeraw(&t);
    if (tcsetattr(slave_, TCSANOW, &t) != 0) fail("tcsetattr");
  }
  // Taken after the optional raw setting, so the modes to compare with are those the program is
  // given.
  modesAtStart_ = TerminalModes::of(t);

  int outputPipe[2] = {-1, -1};
  if (options.output == OutputTo::pipe) {
    if (pipe2(outputPipe, O_CLOEXEC) != 0) fail("pipe");
    outputPipe_ = outputPipe[0];
    setNonBlocking(outputPipe_);
  }
  int reports[2];
  if (pipe2(reports, O_CLOEXEC) != 0) fail("pipe");
  keeperReports_ = reports[0];
  setNonBlocking(keeperReports_);

  const ExecPlan plan = planOf(options);
  // Flushed before the fork, so that the child gets no copy of text still waiting in stdio's
  // buffers.
  std::fflush(nullptr);
  keeperPid_ = fork();
  if (keeperPid_ < 0) fail("fork");
  if (keeperPid_ == 0) {
    ::close(master_);
    ::close(reports[0]);
    if (outputPipe[0] >= 0) ::close(outputPipe[0]);
    runKeeper(plan, options, slave_, reports[1], outputPipe[1]);
  }
  ::close(reports[1]);
  if (outputPipe[1] >= 0) ::close(outputPipe[1]);

  const auto deadline = Clock::now() + std::chrono::seconds(5);
  // Waits in steps of at most 50 ms, for five seconds in all. An end reported in the same batch
  // still leaves programPid_ set, so a very short run counts as started.
  while (programPid_ < 0 && exit_ == std::nullopt && Clock::now() < deadline) {
    pollfd p{keeperReports_, POLLIN, 0};
    ::poll(&p, 1, 50);
    readKeeperReports();
  }
  if (programPid_ < 0) throw std::runtime_error("the program did not start");
}

// Writes in as many pieces as the terminal takes. Throws if keys are still left after five seconds
// without the program reading them, or if the terminal is closed.
void PtyRunner::send(std::string_view bytes) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) fail("write to the terminal");
    if (Clock::now() > deadline) throw std::runtime_error("the program does not read its keys");
    readOnce(Milliseconds(5));  // a full input queue: let the program's output flow meanwhile
  }
}

// Empties the descriptor into the transcript and the sink, and tells whether anything came.
// Terminal and pipe output share one transcript, in the order in which they are read.
bool PtyRunner::readFrom(int fd) {
  bool any = false;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EAGAIN, end of the pipe, or EIO
    const std::string_view piece(buffer, static_cast<std::size_t>(n));
    transcript_ += piece;
    if (sink_) sink_(piece);
    any = true;
  }
  return any;
}

void PtyRunner::readKeeperReports() {
  KeeperReport report{};
  for (;;) {
    const ssize_t n = ::read(keeperReports_, &report, sizeof report);
    if (n < 0 && errno == EINTR) continue;
    // A record is written whole, so anything but a full one means that the pipe is empty or
    // closed.
    if (n != static_cast<ssize_t>(sizeof report)) break;
    switch (report.kind) {
      case KeeperReport::started:
        programPid_ = report.pid;
        break;
      case KeeperReport::stopped:
        stopped_ = true;
        break;
      case KeeperReport::continued:
        stopped_ = false;
        break;
      case KeeperReport::ended: {
        ChildExit e;
        if (WIFEXITED(report.status)) e.code = WEXITSTATUS(report.status);
        if (WIFSIGNALED(report.status)) e.signal = WTERMSIG(report.status);
        e.cpuTime = std::chrono::microseconds(report.cpuMicroseconds);
        exit_ = e;
        stopped_ = false;
        break;
      }
    }
  }
}

bool PtyRunner::readOnce(Milliseconds timeout) {
  // poll only provides the wait; its result is not needed, as the reads below do not block. Once
  // the keeper has gone, its closed pipe makes poll return at once, so callers measure time by the
  // clock and not by the number of calls.
  pollfd fds[3] = {{master_, POLLIN, 0}, {keeperReports_, POLLIN, 0}, {outputPipe_, POLLIN, 0}};
  const nfds_t count = outputPipe_ >= 0 ? 3 : 2;
  ::poll(fds, count, static_cast<int>(timeout.count()));
  bool any = readFrom(master_);
  // readFrom stands on the left so that the pipe is read even when the terminal already had
  // output.
  if (outputPipe_ >= 0) any = readFrom(outputPipe_) || any;
  readKeeperReports();
  return any;
}

// Output written just before the end may still be on its way through the pty.
void PtyRunner::drainAfterExit() {
  const auto limit = Clock::now() + std::chrono::seconds(1);
  auto quietSince = Clock::now();
  // Stops after 60 ms without output, or after one second if the output keeps coming.
  while (Clock::now() < limit && Clock::now() - quietSince < Milliseconds(60)) {
    if (readOnce(Milliseconds(10))) quietSince = Clock::now();
  }
}

void PtyRunner::pump(Milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  // The cast drops fractions: with 0.4 ms left it gives 0, and the added millisecond keeps poll
  // from spinning through the rest.
  for (auto now = Clock::now(); now < deadline; now = Clock::now())
    readOnce(std::chrono::duration_cast<Milliseconds>(deadline - now) + Milliseconds(1));
}

bool PtyRunner::pumpUntil(const std::function<bool()>& done, Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  if (done()) return true;
  while (Clock::now() < deadline) {
    // Noted before the read: if the program had already ended, this read was the last chance for
    // new output. If it ends during the read, the output is drained and the condition tested once
    // more.
    const bool wasRunning = running();
    readOnce(Milliseconds(10));
    if (done()) return true;
    if (!wasRunning) return false;  // ended, and nothing more came
    if (!running()) {
      drainAfterExit();
      return done();
    }
  }
  return false;
}

// Returns nothing if the program is still running at the timeout, and can then be called again.
// Output is read while waiting, so a program that fills the terminal is not blocked from ending.
std::optional<ChildExit> PtyRunner::waitExit(Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (running() && Clock::now() < deadline)
    readOnce(Milliseconds(2));
  if (running()) return std::nullopt;
  drainAfterExit();
  return exit_;
}

// Returns at once if the program is already stopped, and false if it ends first, since the end
// report clears the flag.
bool PtyRunner::waitStopped(Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!stopped_ && running() && Clock::now() < deadline)
    readOnce(Milliseconds(2));
  return stopped_;
}

// Signals the program's process alone, not its group, and does nothing once its end is known.
void PtyRunner::signal(int signalNumber) {
  if (running() && ::kill(programPid_, signalNumber) != 0) fail("kill");
}

// Closes both of the test's ends. Afterwards send, resize and the mode queries throw, as the
// descriptors are -1; waiting for the exit still works, through the keeper's pipe.
void PtyRunner::hangUp() {
  for (int* fd : {&master_, &slave_}) {
    ::close(*fd);
    *fd = -1;
  }
}

std::size_t PtyRunner::unreadBytes() const {
  int count = 0;
  if (ioctl(master_, FIONREAD, &count) != 0) fail("FIONREAD");
  return static_cast<std::size_t>(count);
}

// The kernel sends SIGWINCH to the terminal's foreground group when the size really changes.
void PtyRunner::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
}

// Reads the live CPU clock while the program runs and the keeper's final figure after its end;
// zero if neither can be had.
std::chrono::microseconds PtyRunner::cpuTimeSoFar() {
  if (running()) {
    if (const auto used = cpuTimeOf(programPid_))
      return std::chrono::duration_cast<std::chrono::microseconds>(*used);
    // Its clock went with it: it has just ended, and the keeper's report is on its way.
    waitExit(Milliseconds(2000));
  }
  return exit_ ? exit_->cpuTime : std::chrono::microseconds(0);
}

// Gives -1 once the program has ended or when the kernel has no such field, so callers must check
// for it.
long PtyRunner::peakResidentKb() const {
  if (!running()) return -1;
  return procField(programPid_, "status", "VmHWM").value_or(-1);
}

TerminalModes PtyRunner::modesNow() const {
  termios t{};
  if (tcgetattr(slave_, &t) != 0) fail("tcgetattr");
  return TerminalModes::of(t);
}

TerminalModes PtyRunner::modesSeenFromMaster() const {
  termios t{};
  if (tcgetattr(master_, &t) != 0) fail("tcgetattr");
  return TerminalModes::of(t);
}

void PtyRunner::killEverything() {
  // The check for a positive pid matters: kill with -1 would reach every process the test may
  // signal. The group is killed to take the program's children along, and reading goes on until
  // the keeper reports the end.
  if (programPid_ > 0 && running()) {
    ::kill(-programPid_, SIGKILL);
    ::kill(programPid_, SIGKILL);
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (running() && Clock::now() < deadline)
      readOnce(Milliseconds(5));
  }
  if (keeperPid_ > 0) {
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    // The keeper normally exits by itself after its last report. It gets two seconds, is then
    // killed, and is reaped either way so that no zombie stays behind.
    while (waitpid(keeperPid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(keeperPid_, SIGKILL);
        waitpid(keeperPid_, &status, 0);
        break;
      }
      usleep(1000);
    }
    keeperPid_ = -1;
  }
  // Setting each descriptor to -1 keeps a second cleanup, or one after hangUp, from closing a
  // number that has since been reused.
  for (int* fd : {&master_, &slave_, &outputPipe_, &keeperReports_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

}  // namespace meriskad::testing
