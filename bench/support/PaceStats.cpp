#include "bench/support/PaceStats.hpp"

#include <algorithm>

namespace meriskad::bench {

PaceStats paceStats(const std::vector<PaceSample>& samples, std::chrono::nanoseconds period,
                    long fromIndex) {
  PaceStats stats;
  const auto first = std::find_if(samples.begin(), samples.end(),
                                  [&](const PaceSample& s) { return s.index >= fromIndex; });
  if (samples.end() - first < 2) return stats;
  const PaceSample& start = *first;
  const PaceSample& last = samples.back();
  std::vector<double> late;
  for (auto s = first; s != samples.end(); ++s) {
    const auto deadline = start.arrived + (s->index - start.index) * period;
    late.push_back(std::chrono::duration<double, std::milli>(s->arrived - deadline).count());
  }
  if (late.empty()) return stats;
  const double seconds = std::chrono::duration<double>(last.arrived - start.arrived).count();
  stats.characters = late.size();
  stats.nominalCps = 1.0 / std::chrono::duration<double>(period).count();
  stats.measuredCps = static_cast<double>(last.index - start.index) / seconds;
  stats.errorPercent = 100.0 * (stats.measuredCps - stats.nominalCps) / stats.nominalCps;
  stats.driftMs = late.back();
  std::sort(late.begin(), late.end());
  const auto at = [&](double p) {
    return late[static_cast<std::size_t>(p * static_cast<double>(late.size() - 1))];
  };
  stats.lateP50Ms = at(0.5);
  stats.lateP99Ms = at(0.99);
  stats.lateMaxMs = late.back();
  stats.earlyMaxMs = -late.front();
  return stats;
}

}  // namespace meriskad::bench
