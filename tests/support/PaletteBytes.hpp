#pragma once
// What --colors=palette sends to put back an xterm-like terminal's palette: OSC 104 for
// each of the 16 entries, as st needs.

#include <string>

namespace meriskad::testing {

inline std::string oscPaletteReset() {
  std::string bytes;
  for (int entry = 0; entry < 16; ++entry)
    bytes += "\x1b]104;" + std::to_string(entry) + "\x1b\\";
  return bytes;
}

}  // namespace meriskad::testing
