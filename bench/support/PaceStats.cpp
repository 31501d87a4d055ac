/*
 * Turns arrival times into pace figures by projecting each sample back to the start it implies,
 * then measuring lateness from the earliest of those.
 */
#include "bench/support/PaceStats.hpp"

#include <algorithm>

namespace meriskad::bench {

PaceStats paceStats(const std::vector<PaceSample>& samples, std::chrono::nanoseconds period,
                    long fromIndex) {
  PaceStats stats;
  const auto first = std::find_if(samples.begin(), samples.end(),
                                  [&](const PaceSample& s) { return s.index >= fromIndex; });
  if (samples.end() - first < 2) return stats;
  const auto dueFromStart = [&](const PaceSample& s) { return s.arrived - s.index * period; };
  // With a 10 ms period, characters 0, 1 and 2 arriving at 5, 12 and 25 ms imply starts of 5, 2
  // and 5; start becomes 2, and they are 3, 0 and 3 ms late.
  MonoClock::time_point start = dueFromStart(*first);
  for (auto s = first; s != samples.end(); ++s)
    start = std::min(start, dueFromStart(*s));
  std::vector<double> late;
  for (auto s = first; s != samples.end(); ++s)
    late.push_back(std::chrono::duration<double, std::milli>(dueFromStart(*s) - start).count());
  if (late.empty()) return stats;
  const PaceSample& last = samples.back();
  const double seconds = std::chrono::duration<double>(last.arrived - first->arrived).count();
  stats.characters = late.size();
  stats.nominalCps = 1.0 / std::chrono::duration<double>(period).count();
  stats.measuredCps = static_cast<double>(last.index - first->index) / seconds;
  stats.errorPercent = 100.0 * (stats.measuredCps - stats.nominalCps) / stats.nominalCps;
  // Must come before the sort, while late is still in sample order.
  stats.driftMs = late.back() - late.front();
  std::sort(late.begin(), late.end());
  // The index rounds down: of ten values, p99 takes index 8, the second largest.
  const auto at = [&](double p) {
    return late[static_cast<std::size_t>(p * static_cast<double>(late.size() - 1))];
  };
  stats.lateP50Ms = at(0.5);
  stats.lateP99Ms = at(0.99);
  stats.lateMaxMs = late.back();
  return stats;
}

}  // namespace meriskad::bench
