/*
 * Maps the user's colour choice to a colour mode and a palette setting, consulting the terminal's
 * profile only for palette and automatic.
 */
#include "console/WireColours.hpp"

#include "console/TerminalProfile.hpp"

namespace meriskad {

WireColours wireColoursFor(ColourChoice choice, const TerminalProfile& terminal) {
  switch (choice) {
    case ColourChoice::sixteen:
      return {ColourMode::sixteen, PaletteSetting::left};
    case ColourChoice::trueColour:
      return {ColourMode::trueColour, PaletteSetting::left};
    case ColourChoice::palette:
      return {ColourMode::sixteen,
              terminal.linuxConsole ? PaletteSetting::linuxConsole : PaletteSetting::osc};
    // Leaves the switch for the return below, where the profile decides.
    case ColourChoice::automatic:
      break;
  }
  return {terminal.trueColour ? ColourMode::trueColour : ColourMode::sixteen, PaletteSetting::left};
}

}  // namespace meriskad
