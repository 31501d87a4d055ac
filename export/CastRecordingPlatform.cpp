#include "export/CastRecordingPlatform.hpp"

namespace meriskad {

CastRecordingPlatform::CastRecordingPlatform(Platform& inner, AsciicastWriter& cast)
    : ForwardingPlatform(inner), cast_(cast), start_(inner.now()) {}

void CastRecordingPlatform::writeOutput(std::string_view bytes) {
  // The time the bytes were handed over; a slow terminal's wait is not theirs.
  const TimePoint sent = inner().now();
  inner().writeOutput(bytes);
  cast_.output(sent - start_, bytes);
}

}  // namespace meriskad
