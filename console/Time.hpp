#pragma once
// The clock every part of the program reads through the Platform, and the
// durations it counts in.

#include <chrono>

namespace meriskad {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;
using Nanoseconds = std::chrono::nanoseconds;
// Real seconds: pauses are asked for in fractions of a second.
using Seconds = std::chrono::duration<double>;

}  // namespace meriskad
