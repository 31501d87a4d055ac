#pragma once
// A Platform for runs without a terminal: a clock that moves only when the program
// waits, so a paced replay takes no real time at all, no keyboard, and output that
// goes nowhere unless a recorder is put in front of it.

#include "console/Platform.hpp"

namespace meriskad {

class HeadlessPlatform : public Platform {
 public:
  // A terminal as `terminal` describes it, to a Console made without colours of its own.
  explicit HeadlessPlatform(TerminalProfile terminal = {});

  TimePoint now() override { return now_; }
  void sleepUntil(TimePoint deadline) override;
  // No key will ever come: the wait is over at once at its deadline, and a wait with no
  // deadline is told that the keyboard is gone, as a closed terminal would be.
  void waitForInput(TimePoint deadline) override;
  std::size_t readInput(std::span<char>) override { return 0; }
  void writeOutput(std::string_view) override {}
  TerminalSize terminalSize() override { return {25, 80}; }
  PlatformEvents takeEvents() override;
  void enterRawMode() override {}
  void restoreTerminalModes() override {}
  TerminalProfile terminalProfile() override { return terminal_; }
  // No speaker, and no bell either: nobody is there to hear it.
  bool startSpeaker(int) override { return true; }
  void stopSpeaker() override {}

 protected:
  TerminalProfile terminal_;

 private:
  TimePoint now_;
  bool inputGone_ = false;
};

}  // namespace meriskad
