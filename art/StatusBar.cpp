#include "art/StatusBar.hpp"

#include "console/Console.hpp"

namespace meriskad {

namespace {
void drawKeyHelp(Console& console, std::string_view text) {
  console.moveCursor(25, 2);
  console.setColour(1, 3);
  console.writeText(text);
}
}  // namespace

void showStatusBar(Console& console) {
  drawKeyHelp(console, kStatusBarText);
  console.moveCursor(1, 1);
}

void clearForGoodbye(Console& console) {
  console.streamWriteLine("\x1b[0m\x1b[2J");
  console.closeAllStreams();
  console.setColour(7, 0, 0);
  console.clearScreen();
}

EndMenuChoice showEndMenu(Console& console) {
  drawKeyHelp(console, kEndMenuText);
  // No time limit and no key dropped: the wait blocks on the keyboard until a key that counts.
  for (;;) {
    const KeyString key = console.waitForKey();
    if (key == keys::kEscape) {
      clearForGoodbye(console);
      return EndMenuChoice::quit;
    }
    if (key == "A" || key == "a") {
      console.closeAllStreams();
      return EndMenuChoice::again;
    }
    if (key == "L" || key == "l") return EndMenuChoice::loadFile;
  }
}

}  // namespace meriskad
