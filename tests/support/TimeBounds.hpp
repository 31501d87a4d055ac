#pragma once
// Bounds on wall-clock and CPU time in tests. Under AddressSanitizer and UBSan the
// program runs a few times slower, and every sanitized process checks for leaks as
// it exits, so every such bound scales by one factor in that build.

#include <chrono>

namespace meriskad::testing {

#ifdef MERISKAD_SANITIZED
inline constexpr int kSanitizerSlowdown = 3;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

// `bound` as this build needs it.
template <class Rep, class Period>
constexpr std::chrono::duration<Rep, Period> timeBound(std::chrono::duration<Rep, Period> bound) {
  return bound * kSanitizerSlowdown;
}

}  // namespace meriskad::testing
