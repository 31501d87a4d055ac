/*
 * Simulates a terminal's clock and input without ever blocking.
 */
#include "export/HeadlessPlatform.hpp"

#include <algorithm>

namespace meriskad {

HeadlessPlatform::HeadlessPlatform(TerminalProfile terminal)
    : terminal_(terminal), now_(SteadyClock::now()) {}

void HeadlessPlatform::sleepUntil(TimePoint deadline) {
  // A deadline already past leaves the clock alone, so time never runs backwards.
  now_ = std::max(now_, deadline);
}

void HeadlessPlatform::waitForInput(TimePoint deadline) {
  if (deadline == TimePoint::max()) {
    // Never reset: from here on takeEvents() reports terminate.
    inputGone_ = true;
    return;
  }
  sleepUntil(deadline);
}

PlatformEvents HeadlessPlatform::takeEvents() {
  PlatformEvents events;
  events.terminate = inputGone_;
  return events;
}

}  // namespace meriskad
