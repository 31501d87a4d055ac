#pragma once
// meriskad_fast: the whole program on a clock twenty times as fast, for the
// end-to-end tests whose subject is not timing (the title's eleven seconds take half
// a second). Built from the same core library as meriskad; only main() differs.

#include <string_view>

namespace meriskad::testing {

inline constexpr int kFastClockFactor = 20;

// Unset: the whole run is fast. "title": fast until the first key is read (the key
// that ends the title's wait), then the real pace, for tests that time what follows.
inline constexpr const char* kFastClockSpanVariable = "MERISKAD_FAST_CLOCK";
inline constexpr std::string_view kFastUntilFirstKey = "title";

}  // namespace meriskad::testing
