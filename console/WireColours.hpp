#pragma once
// How colours go to the terminal: the user's --colors choice, and what it comes to on the
// wire for a given terminal. wireColoursFor is the one place that decides it.

namespace meriskad {

struct TerminalProfile;

// --colors: how colours go to the terminal.
enum class ColourChoice {
  automatic,   // 24-bit where the terminal's profile says it draws it, else the terminal's 16
  sixteen,     // the terminal's own 16 colours
  trueColour,  // the exact VGA colours as 24-bit colour
  palette,     // the terminal's 16, set to the exact VGA colours for the run and put back
};

enum class ColourMode { sixteen, trueColour };

// Whether the run sets the terminal's 16 palette entries to the VGA's colours, drawing
// with 16-colour SGRs in them, and puts the entries back when it ends: with xterm's
// OSC 4 and OSC 104, which most terminals take, or the Linux console's own ESC ] P and
// ESC ] R.
enum class PaletteSetting { left, osc, linuxConsole };

struct WireColours {
  ColourMode mode = ColourMode::sixteen;
  PaletteSetting palette = PaletteSetting::left;
  friend bool operator==(const WireColours&, const WireColours&) = default;
};

// What `choice` sends to `terminal`: the one place where --colors and what the terminal
// says of itself meet.
[[nodiscard]] WireColours wireColoursFor(ColourChoice choice, const TerminalProfile& terminal);

}  // namespace meriskad
