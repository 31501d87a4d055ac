#pragma once
// Runs a program in a new pseudo-terminal the way an interactive shell runs a job:
// a keeper process leads the terminal's session and puts the program in a process
// group of its own in the foreground, so Ctrl+C typed as byte 3 becomes SIGINT and
// Ctrl+Z (byte 26) really stops it until SIGCONT. Everything the program writes
// goes to a sink (a terminal emulator, a timer) and into a transcript. Every wait is
// bounded, and the destructor kills whatever is still running. The end-to-end tests and
// the benchmarks both run their programs through it; it needs no test framework.

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meriskad::testing {

using Milliseconds = std::chrono::milliseconds;

// Where the program's standard input comes from and its standard output goes.
// stderr always goes to the terminal.
enum class InputFrom { terminal, devNull, file };
enum class OutputTo { terminal, pipe };

struct PtyOptions {
  std::string program;                 // without a slash: looked up on the environment's PATH
  std::vector<std::string> arguments;  // after the program's name
  std::vector<std::string> environment = defaultEnvironment();  // the whole environment
  std::string workingDirectory;                                 // empty: the test's own
  int rows = 25;
  int columns = 80;
  InputFrom input = InputFrom::terminal;
  std::string inputFile;  // with InputFrom::file
  OutputTo output = OutputTo::terminal;
  // The line discipline raw from the start, so that what a program that never sets the
  // modes itself writes arrives unchanged (no newline turned into CR LF).
  bool rawTerminal = false;

  // TERM=xterm-256color, LANG=C.UTF-8, a plain PATH, and the sanitizer options of
  // the test's own environment, so sanitized builds report the same way.
  static std::vector<std::string> defaultEnvironment();
};

// The line discipline's settings, as `stty -g` would show them.
struct TerminalModes {
  tcflag_t inputFlags = 0;
  tcflag_t outputFlags = 0;
  tcflag_t controlFlags = 0;
  tcflag_t localFlags = 0;
  std::array<cc_t, NCCS> controlCharacters{};
  speed_t inputSpeed = 0;
  speed_t outputSpeed = 0;

  static TerminalModes of(const termios& t);
  std::string describe() const;
  friend bool operator==(const TerminalModes&, const TerminalModes&) = default;
};

struct ChildExit {
  int code = -1;                         // the exit status when the program exited
  int signal = 0;                        // the signal that killed it, 0 when it exited
  std::chrono::microseconds cpuTime{0};  // user + system, from the keeper's wait4
  bool exitedWith(int status) const { return signal == 0 && code == status; }
  std::string describe() const;
};

class PtyRunner {
 public:
  using OutputSink = std::function<void(std::string_view)>;

  PtyRunner(PtyOptions options, OutputSink sink);
  ~PtyRunner();
  PtyRunner(const PtyRunner&) = delete;
  PtyRunner& operator=(const PtyRunner&) = delete;

  // Typed keys: bytes written to the terminal's master side.
  void send(std::string_view bytes);
  // Reads the program's output into the sink for `duration`.
  void pump(Milliseconds duration);
  // Reads until `done()` holds (checked after every piece of output and once at
  // the start), the timeout passes, or the program has ended and gone quiet.
  bool pumpUntil(const std::function<bool()>& done, Milliseconds timeout);
  // Waits for the program to end, reading its output meanwhile, then drains what
  // is left; nullopt when it is still running at the timeout.
  std::optional<ChildExit> waitExit(Milliseconds timeout);
  // Waits until the program is stopped (after Ctrl+Z or SIGTSTP).
  bool waitStopped(Milliseconds timeout);

  void signal(int signalNumber);  // to the program alone
  // A new window size; the kernel sends SIGWINCH to the foreground job.
  void resize(int rows, int columns);
  // The terminal window closes: both ends of the pty are closed, so the program gets
  // SIGHUP and its reads and writes fail. Only waitExit and the CPU time remain.
  void hangUp();

  bool running() const { return !exit_.has_value(); }
  // Bytes the program wrote that wait on the master unread (none are read but by the
  // pumps): with no pump, the terminal has stopped reading.
  std::size_t unreadBytes() const;
  bool stopped() const { return stopped_; }
  pid_t pid() const { return programPid_; }
  // User + system time the program has used so far: from its CPU clock while it runs,
  // then what the keeper reports of its end.
  std::chrono::microseconds cpuTimeSoFar();
  // The most resident memory the program has had so far, in kB; -1 once it has ended.
  long peakResidentKb() const;

  TerminalModes modesAtStart() const { return modesAtStart_; }
  // The pty's modes now; valid after the program has ended too.
  TerminalModes modesNow() const;
  TerminalModes modesSeenFromMaster() const;

  const std::string& transcript() const { return transcript_; }

 private:
  void start(const PtyOptions& options);
  // One round of reading: waits at most `timeout` for anything readable.
  bool readOnce(Milliseconds timeout);
  bool readFrom(int fd);
  void readKeeperReports();
  void drainAfterExit();
  void killEverything();

  OutputSink sink_;
  std::string transcript_;
  int master_ = -1;
  int slave_ = -1;       // kept open so the master never sees a hang-up
  int outputPipe_ = -1;  // the program's stdout when OutputTo::pipe
  int keeperReports_ = -1;
  pid_t keeperPid_ = -1;
  pid_t programPid_ = -1;
  bool stopped_ = false;
  std::optional<ChildExit> exit_;
  TerminalModes modesAtStart_;
};

}  // namespace meriskad::testing
