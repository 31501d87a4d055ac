#pragma once
// What the terminal can do beyond positioning the cursor and drawing in colour, as its
// terminfo entry says. The renderer takes the cheap ways only where the terminal has
// them; the defaults are those of xterm and its kin, which is all that is known when the
// terminal's entry cannot be read.

namespace meriskad {

struct TerminalAbilities {
  bool eraseCharacters = true;        // ECH: CSI n X blanks n cells, the cursor unmoved
  bool backgroundColourErase = true;  // erasing fills with the current background (bce)
  bool scrollRegions = true;          // CSI top ; bottom r (csr)
  bool reverseIndex = true;           // ESC M on a region's top row scrolls it down (ri)

  // Whether a row can be blanked in a colour of ours with ECH, instead of written blank.
  constexpr bool erasesInColour() const { return eraseCharacters && backgroundColourErase; }
  friend bool operator==(const TerminalAbilities&, const TerminalAbilities&) = default;
};

}  // namespace meriskad
