#pragma once
// The Platform on a real Linux terminal: termios raw mode, poll(2) for the
// keyboard, signals as flags, CLOCK_MONOTONIC, and the console's speaker ioctl.
// No threads. Signal handlers are process-wide, so only one instance may exist
// at a time; it installs them when constructed and puts back the previous
// dispositions when destroyed.

#include <unistd.h>

#include <optional>
#include <string>

#include "console/Platform.hpp"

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

  bool supportsTrueColour() override;
  bool startSpeaker(int frequency) override;
  void stopSpeaker() override;

 private:
  void waitForTerminal(TimePoint deadline);
  std::size_t readTerminal(std::span<char> buffer);
  void markInputGone();
  void markOutputGone();
  bool eventWaiting() const;
  std::optional<int> speakerFd();

  int inputFd_;
  int outputFd_;
  // Keys that arrived while we slept, read so that input going away is noticed at once.
  std::string typedAhead_;
  bool inputGone_ = false;
  bool outputGone_ = false;
  // Set when the input or output went away, cleared by takeEvents.
  bool goneUntaken_ = false;
  bool speakerProbed_ = false;
  std::optional<int> speakerFd_;
};

}  // namespace meriskad
