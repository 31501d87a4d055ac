#pragma once
// The Platform on a real Linux terminal: termios raw mode, ppoll(2) for the
// keyboard and the deadlines, signals as flags with a wake pipe, CLOCK_MONOTONIC,
// and the console's speaker ioctl. No threads. A paced character costs one write
// and one ppoll: the wait for its deadline also watches the keyboard and the signals.
// Signal handlers are process-wide, so only one instance may exist at a time; it
// installs them when constructed and puts back the previous dispositions when
// destroyed.

#include <signal.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "console/Platform.hpp"
#include "console/UniqueFd.hpp"

namespace meriskad {

class PosixPlatform final : public Platform {
 public:
  // Throws std::logic_error when another PosixPlatform is alive.
  explicit PosixPlatform(int inputFd = STDIN_FILENO, int outputFd = STDOUT_FILENO);
  ~PosixPlatform() override;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  TimePoint now() override;
  void sleepUntil(TimePoint deadline) override;
  void waitForInput(TimePoint deadline) override;
  std::size_t readInput(std::span<char> buffer) override;
  void writeOutput(std::string_view bytes) override;
  TerminalSize terminalSize() override;
  PlatformEvents takeEvents() override;

  void enterRawMode() override;
  void restoreTerminalModes() override;

  // Gives the terminal back if that is not done yet and ends the process with
  // `status`. A SIGHUP, SIGTERM, SIGINT or SIGQUIT that arrives once the terminal is
  // given back (by this or by restoreTerminalModes) changes nothing: they are held
  // from then on, until enterRawMode takes the terminal again.
  [[noreturn]] void endProcess(int status);

  bool supportsTrueColour() override;
  bool startSpeaker(int frequency) override;
  void stopSpeaker() override;

 private:
  // A keyboard the last wait or read found quiet is not read again for this long.
  static constexpr Nanoseconds kKeyboardStaysQuiet = std::chrono::milliseconds(2);

  // Waits for a signal, the deadline, or (when `watchKeys`) keys or their end; true
  // when keys are there to read.
  bool waitUntil(TimePoint start, TimePoint deadline, bool watchKeys);
  void drainWakePipe();
  std::size_t readTerminal(std::span<char> buffer);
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
  // The signal mask found at the start, put back when destroyed.
  sigset_t maskFound_{};
  bool givenBack_ = false;
  bool speakerProbed_ = false;
  std::optional<int> speakerFd_;
};

}  // namespace meriskad
