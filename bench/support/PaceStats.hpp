#pragma once
// How closely a stream of arrivals kept to a fixed pace. Character k is due at
// start + k periods; the start is taken as the latest one that has no character
// arriving before its deadline, so lateness counts from the best-kept character.

#include <chrono>
#include <vector>

namespace meriskad::bench {

using MonoClock = std::chrono::steady_clock;

struct PaceSample {
  long index;  // the character's place in what was sent
  MonoClock::time_point arrived;
};

struct PaceStats {
  std::size_t characters = 0;
  double nominalCps = 0;
  double measuredCps = 0;  // from the first to the last character
  double errorPercent = 0;
  double driftMs = 0;  // the last character's lateness less the first one's
  double lateP50Ms = 0;
  double lateP99Ms = 0;
  double lateMaxMs = 0;
};

// Over the samples from the first whose index is at least `fromIndex`.
PaceStats paceStats(const std::vector<PaceSample>& samples, std::chrono::nanoseconds period,
                    long fromIndex);

}  // namespace meriskad::bench
