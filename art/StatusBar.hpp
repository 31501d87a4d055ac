#pragma once
// The key-help lines on row 25: the status bar during a replay, and the end menu
// that replaces it when the art is complete.

#include <string_view>

namespace meriskad {

class Console;

enum class EndMenuChoice { again, loadFile, quit };

inline constexpr std::string_view kStatusBarText =
    " [+] Faster      [-] Slower      [A] Again     [L] Load File      [Esc] Quit ";
inline constexpr std::string_view kEndMenuText =
    "      [A] Again                 [L] Load File                 [Esc] Quit     ";
static_assert(kStatusBarText.size() == 77 && kEndMenuText.size() == 77);

void showStatusBar(Console& console);
[[nodiscard]] EndMenuChoice showEndMenu(Console& console);

// What the art's Escape does, from a replay or the end menu: reset and erase the
// console, then clear the screen in light grey for the goodbye lines.
void clearForGoodbye(Console& console);

}  // namespace meriskad
