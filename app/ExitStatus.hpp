#pragma once

namespace meriskad {

// What the process tells its parent, so a script can tell whether anything was shown.
inline constexpr int kExitSuccess = 0;     // the run ended as the user asked: goodbye or Ctrl+C
inline constexpr int kExitFailure = 1;     // no file named, or the first load failed
inline constexpr int kExitUsageError = 2;  // a command line the program cannot use

}  // namespace meriskad
