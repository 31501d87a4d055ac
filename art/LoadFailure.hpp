#pragma once

#include <cstring>
#include <string>

namespace meriskad {

// Thrown on every failed load. The viewer shows its one message whatever the cause; the
// command line's messages (--info and the exports) add the cause when there is one.
struct LoadFailure {
  // What went wrong, in words: "No such file or directory", "no XBin header".
  std::string cause{};
};

inline constexpr const char* kInterrupted = "interrupted";
inline constexpr const char* kOutOfMemory = "out of memory";

// The failure a failed system call leaves in `error` (an errno value).
[[nodiscard]] inline LoadFailure systemFailure(int error) {
  return LoadFailure{std::strerror(error)};
}

}  // namespace meriskad
