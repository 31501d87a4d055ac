#pragma once
// A Platform that passes everything through to another and records each write to the
// terminal, with its time, in an asciicast: the replay exactly as it was sent.

#include "console/ForwardingPlatform.hpp"
#include "export/Asciicast.hpp"

namespace meriskad {

class CastRecordingPlatform final : public ForwardingPlatform {
 public:
  // Times count from now on `inner`'s clock.
  CastRecordingPlatform(Platform& inner, AsciicastWriter& cast);

  void writeOutput(std::string_view bytes) override;

 private:
  AsciicastWriter& cast_;
  TimePoint start_;
};

}  // namespace meriskad
