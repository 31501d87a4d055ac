#include "console/Terminfo.hpp"

// term.h defines a macro for every capability's long name (lines, columns, bell...):
// it comes last, and nothing below uses those names.
#include <term.h>

namespace meriskad {
namespace {

bool hasFlag(const char* capability) {
  return tigetflag(capability) > 0;
}

// An extended capability that entries give as a flag, a number or a string (RGB is any
// of the three, depending on who wrote the entry).
bool hasExtended(const char* capability) {
  if (hasFlag(capability) || tigetnum(capability) > 0) return true;
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

bool hasString(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
}

}  // namespace

std::optional<TerminfoEntry> readTerminfo(const char* name) {
  if (name == nullptr || *name == '\0') return std::nullopt;
  // With an error slot setupterm reports a missing entry or database there, instead of
  // printing and exiting; 0 is its OK, which only curses.h names. No file descriptor:
  // only the entry is wanted, not the size.
  int status = 0;
  if (setupterm(name, -1, &status) != 0 || status != 1) return std::nullopt;
  constexpr int kDirectColours = 1 << 24;
  TerminfoEntry entry;
  entry.abilities.eraseCharacters = hasString("ech");
  entry.abilities.backgroundColourErase = hasFlag("bce");
  entry.abilities.scrollRegions = hasString("csr");
  entry.abilities.reverseIndex = hasString("ri");
  entry.directColour =
      hasExtended("RGB") || hasExtended("Tc") || tigetnum("colors") >= kDirectColours;
  // Read once: the entry is not kept.
  del_curterm(cur_term);
  return entry;
}

}  // namespace meriskad
