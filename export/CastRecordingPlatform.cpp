#include "export/CastRecordingPlatform.hpp"

#include <string>

#include "console/Renderer.hpp"

namespace meriskad {

CastRecordingPlatform::CastRecordingPlatform(Platform& inner, AsciicastWriter& cast)
    : ForwardingPlatform(inner), cast_(cast), start_(inner.now()) {}

namespace {

// The mouse reports are the live terminal's business: a recording played back in a
// terminal must not turn them on there, nor leave them on when the playback is cut short.
std::string withoutMouseReports(std::string_view bytes) {
  std::string kept(bytes);
  for (const std::string_view mode : {Renderer::mouseWheelOn, Renderer::mouseWheelOff}) {
    for (std::size_t at = kept.find(mode); at != std::string::npos; at = kept.find(mode, at))
      kept.erase(at, mode.size());
  }
  return kept;
}

}  // namespace

void CastRecordingPlatform::writeOutput(std::string_view bytes) {
  // The time the bytes were handed over; a slow terminal's wait is not theirs.
  const TimePoint sent = inner().now();
  inner().writeOutput(bytes);
  const std::string recorded = withoutMouseReports(bytes);
  if (!recorded.empty()) cast_.output(sent - start_, recorded);
}

}  // namespace meriskad
