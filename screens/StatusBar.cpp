#include "screens/StatusBar.hpp"

#include "console/Console.hpp"
#include "screens/KeyHelpLine.hpp"

namespace meriskad {

std::string statusBarLine(int room) {
  return fittedKeyHelp(
      {kStatusBarText, " [+] Faster  [-] Slower  [A] Again  [L] Load File  [Esc] Quit ",
       " [+] Faster [-] Slower [A] Again [L] Load [Esc] Quit ", " [+] [-] [A] [L] [Esc] Quit ",
       " [Esc] Quit "},
      room);
}

std::string pausedLine(int room) {
  return fittedKeyHelp(
      {kPausedText, " Paused  [Space] Go On  [Enter] Finish  [Esc] Quit ",
       " Paused [Space] [Enter] [Esc] Quit ", " Paused [Esc] Quit", " [Esc] Quit "},
      room);
}

int keyHelpRoom(const Console& console) {
  return keyHelpRoom(console.view().columns());
}

void drawKeyHelp(Console& console, std::string_view text) {
  console.moveCursor(25, 2);
  console.setColour(1, 3);
  console.writeText(text);
}

void showStatusBar(Console& console) {
  drawKeyHelp(console, statusBarLine(keyHelpRoom(console)));
  console.moveCursor(1, 1);
}

bool asksForKeyHelp(const KeyString& key) {
  return key == KeyString('?') || key == keys::kF1;
}

}  // namespace meriskad
