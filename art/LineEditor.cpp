/*
 * Reads one line at the prompt: each key changes the held text and the screen together, so the two
 * stay in step, until Enter ends the loop.
 */
#include "art/LineEditor.hpp"

#include "console/Console.hpp"

namespace meriskad {

namespace {

void eraseLast(Console& console, std::string& held) {
  if (held.empty()) return;
  held.pop_back();
  // Left, a blank (which moves right again, wrapping like newLine), and left once more.
  console.echoCursorLeft();
  console.echoCharacter(' ');
  console.echoCursorLeft();
}

}  // namespace

std::string readLine(Console& console, std::string_view prompt) {
  console.writeText(prompt);
  console.setCursorVisible(true);
  std::string held;
  for (;;) {
    const KeyString key = console.waitForKey();
    // Only printable ASCII is taken, so each held byte fills one cell and one erase step undoes
    // it.
    if (key.isOrdinary() && key.character() >= 32 && key.character() <= 126) {
      if (held.size() < kLongestEntry) {
        held.push_back(key.character());
        console.echoCharacter(static_cast<std::uint8_t>(key.character()));
      }
    } else if (key == keys::kBackspace || key == keys::kLeftArrow) {
      eraseLast(console, held);
    } else if (key == keys::kEscape) {
      // Escape empties the entry but stays at the prompt; each call removes one character, so the
      // loop ends.
      while (!held.empty())
        eraseLast(console, held);
    } else if (key == keys::kEnter) {
      break;
    }
  }
  console.setCursorVisible(false);
  console.newLine();
  return held;
}

}  // namespace meriskad
