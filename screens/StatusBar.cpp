/*
 * Draws the key help on row 25 and redraws it after a resize. No flag records that the bar is up:
 * the console's own cells are searched for one of its forms. The text is picked for the terminal's
 * room, then written from column 2 in colour 1 on 3.
 */
#include "screens/StatusBar.hpp"

#include <algorithm>
#include <array>

#include "console/Console.hpp"
#include "screens/KeyHelpLine.hpp"

namespace meriskad {

namespace {

// Widest to narrowest, shared by drawing and detection, so a form added here is also recognised on
// a refit.
constexpr std::array<std::string_view, 5> kStatusBarForms = {
    kStatusBarText, " [+] Faster  [-] Slower  [A] Again  [L] Load File  [Esc] Quit ",
    " [+] Faster [-] Slower [A] Again [L] Load [Esc] Quit ", " [+] [-] [A] [L] [Esc] Quit ",
    " [Esc] Quit "};

// Whether row 25 shows `line` from column 2 in the bar's colours.
bool row25Shows(const Console& console, std::string_view line) {
  // One differing glyph or colour is enough to fail; the 77-character form covers columns 2 to 78.
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Cell& cell = console.screen().at(kScreenRows, 2 + static_cast<int>(i));
    if (cell.glyph != static_cast<std::uint8_t>(line[i]) || cell.foreground != 1 ||
        cell.background != 3)
      return false;
  }
  return true;
}

}  // namespace

std::string statusBarLine(int room) {
  return fittedKeyHelp(kStatusBarForms, room);
}

void refitStatusBar(Console& console) {
  // The bar on screen may be a form chosen for the previous width, so each is tried.
  const bool shown = std::any_of(kStatusBarForms.begin(), kStatusBarForms.end(),
                                 [&](std::string_view form) { return row25Shows(console, form); });
  if (shown) showStatusBar(console);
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
