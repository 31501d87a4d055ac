#pragma once
// The Platform on a real Linux terminal: termios raw mode, ppoll(2) for the
// keyboard and the deadlines, signals as flags with a wake pipe, CLOCK_MONOTONIC,
// and the console's speaker ioctl. No threads. A paced character costs one write
// and one ppoll: the wait for its deadline also watches the keyboard and the signals.
// Every signal that would end the process (a crash's too) first gives the terminal back
// from its handler (SignalHandlers.hpp). Signal handlers are process-wide, so only one
// instance may exist at a time; it installs them when constructed and puts back the
// previous dispositions when destroyed.

#include <signal.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "console/Platform.hpp"
#include "console/UniqueFd.hpp"

namespace meriskad {

class PosixPlatform final : public Platform {
 public:
  // On the terminal `profile` describes. Throws std::logic_error when another
  // PosixPlatform is alive.
  explicit PosixPlatform(int inputFd = STDIN_FILENO, int outputFd = STDOUT_FILENO,
                         TerminalProfile profile = {});
  ~PosixPlatform() override;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  TimePoint now() override;
  void sleepUntil(TimePoint deadline) override;
  void waitForInput(TimePoint deadline) override;
  std::size_t readInput(std::span<char> buffer) override;
  // Waits for a terminal that stops reading as long as the run goes on, seeing signals
  // meanwhile; once a signal ends the run (or the keyboard is gone), whatever is left to
  // write waits for it about a second in all, and is then dropped.
  void writeOutput(std::string_view bytes) override;
  std::string askTerminal(std::string_view questions, TimePoint deadline,
                          const std::function<std::size_t(std::string_view)>& answersEnd) override;
  TerminalSize terminalSize() override;
  PlatformEvents takeEvents() override;

  void enterRawMode() override;
  void restoreTerminalModes() override;
  void setClosingBytes(std::string_view bytes) override;

  // Gives the terminal back if that is not done yet and ends the process: by the SIGTERM,
  // SIGHUP or SIGQUIT that ended the run, as its default would have (but for the SIGHUP
  // of a terminal that closed), or else with `status`. A SIGHUP, SIGTERM, SIGINT or
  // SIGQUIT that arrives once the terminal is given back (by this or by
  // restoreTerminalModes) changes nothing: they are held from then on, until
  // enterRawMode takes the terminal again.
  [[noreturn]] void endProcess(int status);

  TerminalProfile terminalProfile() override { return profile_; }
  bool startSpeaker(int frequency) override;
  void stopSpeaker() override;

 private:
  // A keyboard the last wait or read found quiet is not read again for this long.
  static constexpr Nanoseconds kKeyboardStaysQuiet = std::chrono::milliseconds(2);

  // Waits for a signal, the deadline, or (when `watchKeys`) keys or their end; true
  // when keys are there to read.
  bool waitUntil(TimePoint start, TimePoint deadline, bool watchKeys);
  void drainWakePipe();
  // Waits until the output takes bytes again; false when the run is ending and the wait
  // for its last bytes is over, or the output is gone.
  bool waitForOutput();
  // Once a signal or a lost keyboard ends the run: when the writing of its last bytes
  // gives up on a terminal that does not read. Nothing before.
  std::optional<TimePoint> closingDeadline();
  std::size_t readTerminal(std::span<char> buffer);
  bool terminalHungUp();
  void markInputGone();
  void markOutputGone();
  bool eventWaiting() const;
  std::optional<int> speakerFd();

  int inputFd_;
  int outputFd_;
  // The keyboard is read through a private non-blocking opening of it where one can be
  // made, else through inputFd_, looked at before each read unless it never waits.
  UniqueFd privateInput_;
  int readFd_;
  bool readsWithoutWaiting_;
  // Output goes the same way: through a private non-blocking opening, so a terminal that
  // stops reading is waited for with ppoll, where signals are seen.
  UniqueFd privateOutput_;
  int writeFd_;
  bool writesWithoutWaiting_;
  UniqueFd wakeRead_;
  UniqueFd wakeWrite_;
  // When a look at the keyboard last found nothing to read; reset once keys come.
  std::optional<TimePoint> keyboardQuietAt_;
  // Keys that arrived while we slept, read so that input going away is noticed at once.
  std::string typedAhead_;
  bool inputGone_ = false;
  bool outputGone_ = false;
  // Set when the input or output went away, cleared by takeEvents.
  bool goneUntaken_ = false;
  bool runEnding_ = false;
  std::optional<TimePoint> closingDeadline_;
  // The signal mask found at the start, put back when destroyed.
  sigset_t maskFound_{};
  bool givenBack_ = false;
  TerminalProfile profile_;
  // The signal that ended the run, taken when the terminal was given back; 0 if none did.
  int endedBy_ = 0;
  bool speakerProbed_ = false;
  std::optional<int> speakerFd_;
};

}  // namespace meriskad
