#pragma once
// The whole program once its command line is read: --info, the exports, or the viewer on
// the terminal, whose keys come from standard input, or from the controlling terminal
// when standard input holds the art ("-").

#include <functional>

#include "app/Options.hpp"
#include "console/Platform.hpp"

namespace meriskad {

// The viewer on the terminal's platform: recorded as it goes with --cast, else as it is.
[[nodiscard]] int viewOnTerminal(const Options& options, Platform& terminal);

// How the viewer is run on the terminal's platform; tests put another clock around it.
using ViewerOnTerminal = std::function<int(const Options&, Platform&)>;

// Does what the options ask and returns the exit status, or ends the process with it once
// the terminal was taken.
[[nodiscard]] int runProgram(const Options& options, const ViewerOnTerminal& view = viewOnTerminal);

}  // namespace meriskad
