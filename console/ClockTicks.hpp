#pragma once
// The PC clock tick: 1193180 / 65536 = 18.20648193359375 ticks a second. Pauses
// and tone lengths count in these ticks.

#include <cmath>
#include <cstdint>

#include "console/Platform.hpp"

namespace meriskad {

inline constexpr double kTicksPerSecond = 18.20648193359375;
inline constexpr double kNanosecondsPerTick = 1e9 / kTicksPerSecond;

// Seconds to whole ticks, an exact half going to the even neighbour.
inline std::int64_t ticksForSeconds(double seconds) {
  const double ticks = seconds * kTicksPerSecond;
  const double down = std::floor(ticks);
  const double fraction = ticks - down;
  if (fraction > 0.5) return static_cast<std::int64_t>(down) + 1;
  if (fraction < 0.5) return static_cast<std::int64_t>(down);
  return static_cast<std::int64_t>(down) + (static_cast<std::int64_t>(down) % 2 == 0 ? 0 : 1);
}

// Tick numbers counted from a fixed origin, so "wait until the tick count has
// changed n times" becomes "sleep until tick (current + n) begins".
class TickClock {
 public:
  explicit TickClock(TimePoint origin) : origin_(origin) {}

  std::int64_t tickAt(TimePoint t) const {
    const auto elapsed = std::chrono::duration<double, std::nano>(t - origin_).count();
    return static_cast<std::int64_t>(std::floor(elapsed / kNanosecondsPerTick));
  }
  TimePoint startOfTick(std::int64_t tick) const {
    const double ns = std::ceil(static_cast<double>(tick) * kNanosecondsPerTick);
    return origin_ + Nanoseconds(static_cast<Nanoseconds::rep>(ns));
  }

 private:
  TimePoint origin_;
};

}  // namespace meriskad
