#pragma once
// What the program knows of the user's terminal, found once at the start and handed down
// as a plain value: what its terminfo entry says it can do, whether it draws 24-bit
// colour, whether it is the Linux console, and how long an Escape waits for the rest of a
// key's sequence. Answers the terminal gives to queries at the start belong here too.

#include <cstddef>
#include <string_view>

#include "console/KeyDecoder.hpp"
#include "console/TerminalAbilities.hpp"
#include "console/Time.hpp"

namespace meriskad {

struct TerminalProfile {
  // TERM's entry, or xterm's abilities where TERM names none or there is no database.
  TerminalAbilities abilities;
  // COLORTERM is truecolor or 24bit, or the entry has RGB, Tc or 2^24 colours.
  bool trueColour = false;
  // TERM is linux or linux-*: the Linux console, which takes a palette sequence of its own
  // and would show an OSC 4 as text.
  bool linuxConsole = false;
  // TERM is screen* or tmux*, or TMUX is set: a multiplexer stands between the program and
  // the terminal, and passes on no pictures reliably.
  bool multiplexer = false;
  // MERISKAD_ESCDELAY in milliseconds (0 to 10000), as ncurses' ESCDELAY is; else the
  // decoder's own.
  Nanoseconds escapeDelay = KeyDecoder::kEscapeDelay;
  // The terminal answered DECRQM for mode 2026 as one it can set: frames go out between
  // CSI ? 2026 h and l, and it shows each at once, never half drawn.
  bool synchronizedOutput = false;

  friend bool operator==(const TerminalProfile&, const TerminalProfile&) = default;
};

// What the environment says beside the terminal itself; null where a variable is unset.
struct TerminalEnvironment {
  const char* term = nullptr;
  const char* colourTerm = nullptr;
  const char* escapeDelay = nullptr;
  const char* tmux = nullptr;
};

// Asked once at the start, in raw mode: DECRQM for mode 2026, then the device attributes,
// which every terminal answers, so that a terminal that knows no DECRQM ends the wait
// with that answer instead of the deadline. The answers are read, never shown.
inline constexpr std::string_view kStartQuestions = "\x1b[?2026$p\x1b[c";
inline constexpr Nanoseconds kStartAnswersWait = std::chrono::milliseconds(100);
// Where the answers end in `replies`: just after the device attributes' CSI ? ... c; 0
// while it has not come.
[[nodiscard]] std::size_t startAnswersEnd(std::string_view replies);
// What the answers tell, put into `profile`.
void takeStartAnswers(std::string_view replies, TerminalProfile& profile);

// The profile of the terminal `environment` describes, TERM's terminfo entry read once.
[[nodiscard]] TerminalProfile readTerminalProfile(const TerminalEnvironment& environment);
// The same for this process's TERM, COLORTERM and MERISKAD_ESCDELAY.
[[nodiscard]] TerminalProfile readTerminalProfile();

}  // namespace meriskad
