#pragma once
// The terminal's abilities as its terminfo entry states them, read through ncurses'
// libtinfo. This is the only part of the program that talks to terminfo: what it finds
// goes on as a plain TerminalAbilities.

#include <optional>

#include "console/TerminalAbilities.hpp"

namespace meriskad {

// The entry for terminal type `name` (as TERM gives it); nothing when `name` is empty
// or null, or names no entry in the terminfo database, or there is no database.
std::optional<TerminalAbilities> readTerminfo(const char* name);

}  // namespace meriskad
