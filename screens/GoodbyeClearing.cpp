#include "screens/GoodbyeClearing.hpp"

#include "console/ColourTable.hpp"
#include "console/Console.hpp"

namespace meriskad {

void clearForGoodbye(Console& console) {
  // Nothing may have been replayed yet (Escape in the list at the start).
  if (console.streamOpen()) console.streamWriteLine("\x1b[0m\x1b[2J");
  // The closing notice is in the PC's own colours, whatever palette the art brought.
  console.setColours(ColourTable{});
  console.closeAllStreams();
  console.setColour(7, 0, 0);
  console.clearScreen();
}

}  // namespace meriskad
