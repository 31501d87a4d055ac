#pragma once

namespace meriskad {

// Which handler a failure runs: at start one red line ends the run; from the first
// non-empty answer at the load prompt on, the prompt reports it and asks again.
enum class ErrorMode { fatalLoadError, recoverableLoadError };

}  // namespace meriskad
