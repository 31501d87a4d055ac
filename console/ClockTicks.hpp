#pragma once
// The PC clock tick: 65536 / 1193180 s, so 18.20648193359375 ticks a second.
// Pauses and tone lengths count in these ticks.

#include <chrono>
#include <cstdint>
#include <ratio>

#include "console/Time.hpp"

namespace meriskad {

using TickPeriod = std::ratio<65536, 1193180>;
// A length in ticks, fractions allowed: tones are counted in 1/32 tick.
using Ticks = std::chrono::duration<double, TickPeriod>;
// A whole number of ticks: what a pause waits for.
using WholeTicks = std::chrono::duration<std::int64_t, TickPeriod>;

inline constexpr double kTicksPerSecond =
    static_cast<double>(TickPeriod::den) / static_cast<double>(TickPeriod::num);

// A pause's length in whole ticks, an exact half going to the even neighbour.
[[nodiscard]] inline WholeTicks wholeTicksIn(Seconds length) {
  return std::chrono::round<WholeTicks>(Ticks(length));
}

// Tick numbers counted from a fixed origin, so "wait until the tick count has
// changed n times" becomes "sleep until tick (current + n) begins".
class TickClock {
 public:
  explicit TickClock(TimePoint origin) : origin_(origin) {}

  [[nodiscard]] std::int64_t tickAt(TimePoint t) const {
    return std::chrono::floor<WholeTicks>(Ticks(t - origin_)).count();
  }
  [[nodiscard]] TimePoint startOfTick(std::int64_t tick) const {
    return origin_ + std::chrono::ceil<Nanoseconds>(Ticks(static_cast<double>(tick)));
  }

 private:
  TimePoint origin_;
};

}  // namespace meriskad
