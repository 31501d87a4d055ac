#pragma once
// --terminal: what the program finds of the terminal it runs on, as `Name: value` lines:
// the profile read from the environment and terminfo, and what the terminal answered
// about pictures, with the choice it leads to and why.

#include <iosfwd>

#include "app/Options.hpp"
#include "console/Platform.hpp"

namespace meriskad {

// Asks the terminal (raw mode only while it answers) and prints the findings to `out`.
void reportTerminal(const Options& options, Platform& platform, std::ostream& out);

}  // namespace meriskad
