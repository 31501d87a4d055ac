#pragma once
// The program's one flow of control: the first load, the title, and the viewer
// loop of replays, end menus and load prompts, with the failure handling the
// ErrorMode names. In a playlist the list of its pieces (F, F2, or --list at the
// start) chooses the next replay, from its start, as N and P do.

#include <string_view>

#include "app/Options.hpp"
#include "console/Platform.hpp"

namespace meriskad {

// The bulletin board named on the third goodbye line.
inline constexpr std::string_view boardContact = "Harbour Point, NS (902) 555-0124";

class Console;
class ViewerPictures;

// Runs the viewer as `options` ask and returns the exit status (ExitStatus.hpp): success
// after the goodbye or a Ctrl+C stop, failure after either fatal message, or 70
// (EX_SOFTWARE) after a fault of the program, named on standard error.
[[nodiscard]] int runViewer(const Options& options, Platform& platform);
// The same on a console the caller owns, so tests can look at the screen afterwards.
// With `pictures`, each piece's frames are drawn in its own letter spacing.
[[nodiscard]] int runViewer(const Options& options, Console& console,
                            ViewerPictures* pictures = nullptr);
// The plain `meriskad NAME` (an empty name: none was given).
[[nodiscard]] int runViewer(std::string_view fileName, Platform& platform);
[[nodiscard]] int runViewer(std::string_view fileName, Console& console);

}  // namespace meriskad
