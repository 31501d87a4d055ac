#pragma once
// A Platform that passes everything through to another and records each write to the
// terminal, with its time, in an asciicast: the replay exactly as it was sent.

#include "console/Platform.hpp"
#include "export/Asciicast.hpp"

namespace meriskad {

class CastRecordingPlatform final : public Platform {
 public:
  // Times count from now on `inner`'s clock.
  CastRecordingPlatform(Platform& inner, AsciicastWriter& cast);

  TimePoint now() override { return inner_.now(); }
  void sleepUntil(TimePoint deadline) override { inner_.sleepUntil(deadline); }
  void waitForInput(TimePoint deadline) override { inner_.waitForInput(deadline); }
  std::size_t readInput(std::span<char> buffer) override { return inner_.readInput(buffer); }
  void writeOutput(std::string_view bytes) override;
  TerminalSize terminalSize() override { return inner_.terminalSize(); }
  PlatformEvents takeEvents() override { return inner_.takeEvents(); }
  void enterRawMode() override { inner_.enterRawMode(); }
  void restoreTerminalModes() override { inner_.restoreTerminalModes(); }
  bool supportsTrueColour() override { return inner_.supportsTrueColour(); }
  TerminalAbilities terminalAbilities() override { return inner_.terminalAbilities(); }
  std::optional<Nanoseconds> escapeDelay() override { return inner_.escapeDelay(); }
  bool startSpeaker(int frequency) override { return inner_.startSpeaker(frequency); }
  void stopSpeaker() override { inner_.stopSpeaker(); }

 private:
  Platform& inner_;
  AsciicastWriter& cast_;
  TimePoint start_;
};

}  // namespace meriskad
