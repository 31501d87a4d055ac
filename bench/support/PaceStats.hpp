#pragma once
// How closely a stream of arrivals kept to a fixed pace: character k of the measured
// stretch is due at the first one's arrival plus k periods.

#include <chrono>
#include <vector>

#include "bench/support/PtyProcess.hpp"

namespace meriskad::bench {

struct PaceSample {
  long index;  // the character's place in what was sent
  MonoClock::time_point arrived;
};

struct PaceStats {
  std::size_t characters = 0;
  double nominalCps = 0;
  double measuredCps = 0;
  double errorPercent = 0;
  double driftMs = 0;    // last character's arrival against its deadline
  double lateP50Ms = 0;  // lateness against the deadline, signed
  double lateP99Ms = 0;
  double lateMaxMs = 0;
  double earlyMaxMs = 0;  // the most any character came before its deadline
};

// Samples from the first whose index is at least `fromIndex`.
PaceStats paceStats(const std::vector<PaceSample>& samples, std::chrono::nanoseconds period,
                    long fromIndex);

}  // namespace meriskad::bench
