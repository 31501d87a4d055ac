#pragma once
// The terminal's terminfo entry, read through ncurses' libtinfo. This is the only part of
// the program that talks to terminfo: what it finds goes on as plain values.

#include <optional>

#include "console/TerminalAbilities.hpp"

namespace meriskad {

struct TerminfoEntry {
  TerminalAbilities abilities;
  // RGB or Tc (as a flag, a number or a string), or 2^24 colours: 24-bit SGR colours.
  bool directColour = false;
  friend bool operator==(const TerminfoEntry&, const TerminfoEntry&) = default;
};

// The entry for terminal type `name` (as TERM gives it); nothing when `name` is empty
// or null, or names no entry in the terminfo database, or there is no database.
std::optional<TerminfoEntry> readTerminfo(const char* name);

}  // namespace meriskad
