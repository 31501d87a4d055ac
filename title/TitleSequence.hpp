#pragma once
// The title picture as data: 36 chunks of code page 437 bytes that carry their
// own cursor positions and colours as ANSI sequences, each followed by a pause.

#include <array>
#include <cstddef>
#include <string_view>

#include "console/Time.hpp"

namespace meriskad {

struct TitleStep {
  std::string_view chunk;  // code page 437 bytes, ESC included; no CR or LF
  Seconds pause;           // zero where the next chunk follows at once
};

inline constexpr std::size_t kTitleStepCount = 36;
using TitleSequence = std::array<TitleStep, kTitleStepCount>;

// Constant-initialised, so it is ready before any code runs.
extern const TitleSequence kTitleSequence;

}  // namespace meriskad
