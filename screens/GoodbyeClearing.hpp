#pragma once
// The screen cleared for the closing notice, from a replay or the end menu.

namespace meriskad {

class Console;

// What the art's Escape does, from a replay or the end menu: reset and erase the
// console, then clear the screen in light grey for the goodbye lines.
void clearForGoodbye(Console& console);

}  // namespace meriskad
