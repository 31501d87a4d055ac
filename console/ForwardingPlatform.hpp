/*
 * Each override makes the same call on one wrapped Platform and returns its result unchanged, so
 * decorators can be stacked and a call runs from the outermost inwards until one of them answers
 * it itself.
 */
#pragma once
// A Platform that hands every call to another one. A decorator derives from it and
// overrides only what it changes, so the rest passes through untouched.

#include "console/Platform.hpp"

namespace meriskad {

// A virtual added to Platform with a default body needs an override here too, or the default runs
// and the call never reaches the wrapped one.
class ForwardingPlatform : public Platform {
 public:
  // Only a reference is kept: `inner` must outlive this object.
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

  TimePoint now() override { return inner_.now(); }
  void sleepUntil(TimePoint deadline) override { inner_.sleepUntil(deadline); }
  void waitForInput(TimePoint deadline) override { inner_.waitForInput(deadline); }
  std::size_t readInput(std::span<char> buffer) override { return inner_.readInput(buffer); }
  void writeOutput(std::string_view bytes) override { inner_.writeOutput(bytes); }
  std::string askTerminal(std::string_view questions, TimePoint deadline,
                          const std::function<std::size_t(std::string_view)>& answersEnd) override {
    return inner_.askTerminal(questions, deadline, answersEnd);
  }
  TerminalSize terminalSize() override { return inner_.terminalSize(); }
  PlatformEvents takeEvents() override { return inner_.takeEvents(); }
  void enterRawMode() override { inner_.enterRawMode(); }
  void restoreTerminalModes() override { inner_.restoreTerminalModes(); }
  void setClosingBytes(std::string_view bytes) override { inner_.setClosingBytes(bytes); }
  TerminalProfile terminalProfile() override { return inner_.terminalProfile(); }
  bool startSpeaker(int frequency) override { return inner_.startSpeaker(frequency); }
  void stopSpeaker() override { inner_.stopSpeaker(); }

 protected:
  // For overrides in derived classes: calling their own method again instead would recurse.
  Platform& inner() { return inner_; }
  const Platform& inner() const { return inner_; }

 private:
  // Bound once, so the target cannot be switched later.
  Platform& inner_;
};

}  // namespace meriskad
