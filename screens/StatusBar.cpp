#include "screens/StatusBar.hpp"

#include "console/Console.hpp"

namespace meriskad {

void drawKeyHelp(Console& console, std::string_view text) {
  console.moveCursor(25, 2);
  console.setColour(1, 3);
  console.writeText(text);
}

void showStatusBar(Console& console) {
  drawKeyHelp(console, kStatusBarText);
  console.moveCursor(1, 1);
}

bool asksForKeyHelp(const KeyString& key) {
  return key == KeyString('?') || key == keys::kF1;
}

}  // namespace meriskad
