#pragma once
// The key help on row 25 during a replay: the status bar, the paused line, and the
// row-25 drawing that every key-help line shares.

#include <string>
#include <string_view>

#include "console/KeyString.hpp"

namespace meriskad {

class Console;

inline constexpr std::string_view kStatusBarText =
    " [+] Faster      [-] Slower      [A] Again     [L] Load File      [Esc] Quit ";
// A paused replay: shown over row 25 without writing into it, so the art there is intact
// when the replay goes on.
inline constexpr std::string_view kPausedText =
    "  Paused         [Space] Go On         [Enter] Finish         [Esc] Quit     ";
static_assert(kStatusBarText.size() == 77 && kPausedText.size() == 77);

// The two lines in `room` columns (see keyHelpRoom): themselves on 80 columns or more.
[[nodiscard]] std::string statusBarLine(int room);
[[nodiscard]] std::string pausedLine(int room);
// The room for a key-help line on the console's terminal.
[[nodiscard]] int keyHelpRoom(const Console& console);

// A key-help line on row 25, in the bar's colours.
void drawKeyHelp(Console& console, std::string_view text);

void showStatusBar(Console& console);
// After a resize: the status bar in the form that fits the terminal now, where row 25 still
// shows it whole; art drawn over it is left as it is.
void refitStatusBar(Console& console);
// `?` and F1: the keys' help on row 25 whenever it is wanted, art that never erases the
// screen (and so never brings the status bar back) included.
[[nodiscard]] bool asksForKeyHelp(const KeyString& key);

}  // namespace meriskad
