#pragma once
// The program's one flow of control: the first load, the title, and the viewer
// loop of replays, end menus and load prompts, with the failure handling the
// ErrorMode names.

#include <string_view>

#include "console/Platform.hpp"

namespace meriskad {

// The bulletin board named on the third goodbye line.
inline constexpr std::string_view boardContact = "Harbour Point, NS (902) 555-0124";

class Console;

// Runs the viewer on `fileName` (empty: none was named) and returns the exit status: 0,
// or 70 (EX_SOFTWARE) after a fault of the program, named on standard error.
int runViewer(std::string_view fileName, Platform& platform);
// The same on a console the caller owns, so tests can look at the screen afterwards.
int runViewer(std::string_view fileName, Console& console);

}  // namespace meriskad
