#pragma once
// Everything the program needs from the machine: the clock, the keyboard bytes,
// the terminal's output, its size, the signals and the speaker. The real one is
// PosixPlatform; tests use SimulatedPlatform with a virtual clock.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/TerminalProfile.hpp"
#include "console/TerminalSize.hpp"
#include "console/Time.hpp"

namespace meriskad {

// What happened beside the flow of control since the last takeEvents().
struct PlatformEvents {
  bool stopRequested = false;  // Ctrl+C: our Ctrl+Break
  bool terminate = false;      // SIGTERM, SIGHUP, SIGQUIT, or the keyboard input is gone
  bool resized = false;        // SIGWINCH
  bool resumed = false;        // back in the foreground after Ctrl+Z: repaint everything
};

class Platform {
 public:
  virtual ~Platform() = default;

  [[nodiscard]] virtual TimePoint now() = 0;
  // Sleeps until `deadline`; may return early when a signal arrives, so callers re-check.
  virtual void sleepUntil(TimePoint deadline) = 0;
  // Waits until keyboard bytes are readable, a signal arrives or `deadline` passes.
  virtual void waitForInput(TimePoint deadline) = 0;
  // Reads whatever keyboard bytes are waiting, without blocking; 0 when none.
  [[nodiscard]] virtual std::size_t readInput(std::span<char> buffer) = 0;
  // Puts all of `bytes` on the terminal before returning.
  virtual void writeOutput(std::string_view bytes) = 0;
  [[nodiscard]] virtual TerminalSize terminalSize() = 0;
  [[nodiscard]] virtual PlatformEvents takeEvents() = 0;
  // Writes `questions` and gathers what the terminal sends back until `answersEnd` finds
  // the end of the last answer in it (0 while they are not all in) or `deadline` passes;
  // what comes after that end was typed, and is kept for readInput. Nothing is asked,
  // and nothing comes back, without a terminal. In raw mode only.
  [[nodiscard]] virtual std::string askTerminal(
      std::string_view questions, TimePoint deadline,
      const std::function<std::size_t(std::string_view)>& answersEnd) {
    static_cast<void>(questions), static_cast<void>(deadline), static_cast<void>(answersEnd);
    return {};
  }

  // Raw keys (signals kept), no echo. restoreTerminalModes puts back exactly what was found.
  virtual void enterRawMode() = 0;
  virtual void restoreTerminalModes() = 0;
  // What else the terminal needs put back when a signal takes it from the run (a
  // suspend, a fatal signal) besides its modes, plain colours, auto-wrap and the cursor:
  // the mouse reports turned off while they are on, the palette of --colors=palette. Empty:
  // nothing else. At most 256 bytes.
  virtual void setClosingBytes(std::string_view bytes) { static_cast<void>(bytes); }

  // What the terminal is, as found once at the start; by default an xterm of 16 colours.
  [[nodiscard]] virtual TerminalProfile terminalProfile() { return {}; }
  // The PC speaker at `frequency` Hz until stopSpeaker(); false where there is none,
  // so the caller rings the terminal bell instead.
  [[nodiscard]] virtual bool startSpeaker(int frequency) = 0;
  virtual void stopSpeaker() = 0;
};

}  // namespace meriskad
