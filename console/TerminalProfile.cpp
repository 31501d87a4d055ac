/*
 * Builds a TerminalProfile from four environment strings and the terminfo entry, then completes it
 * from the terminal's own replies. readTerminalProfile leaves synchronizedOutput at false;
 * takeStartAnswers has to run on that same profile afterwards to settle it. startAnswersEnd tells
 * whoever collects those replies whether the closing answer has arrived.
 */
#include "console/TerminalProfile.hpp"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "console/Terminfo.hpp"

namespace meriskad {
namespace {

std::optional<Nanoseconds> escapeDelayFrom(const char* value) {
  if (value == nullptr) return std::nullopt;
  const std::string_view text(value);
  int milliseconds = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  // The whole text must be the number: "50ms" parses as 50 but stops before the m, so it is
  // refused, as are an empty text and 10001.
  if (text.empty() || error != std::errc{} || stop != text.data() + text.size() ||
      milliseconds < 0 || milliseconds > 10000)
    return std::nullopt;
  return std::chrono::milliseconds(milliseconds);
}

}  // namespace

TerminalProfile readTerminalProfile(const TerminalEnvironment& environment) {
  TerminalProfile profile;
  const std::optional<TerminfoEntry> entry = readTerminfo(environment.term);
  if (entry) profile.abilities = entry->abilities;
  const std::string_view colourTerm = environment.colourTerm ? environment.colourTerm : "";
  profile.trueColour =
      colourTerm == "truecolor" || colourTerm == "24bit" || (entry && entry->directColour);
  const std::string_view term = environment.term ? environment.term : "";
  profile.linuxConsole = term == "linux" || term.starts_with("linux-");
  profile.multiplexer =
      environment.tmux != nullptr || term.starts_with("screen") || term.starts_with("tmux");
  profile.escapeDelay = escapeDelayFrom(environment.escapeDelay).value_or(profile.escapeDelay);
  return profile;
}

// A reply of another kind stops the digit scan on some other character, and the search moves on:
// in ESC[?2026;2$yESC[?62c, ESC being one byte, the first stops at $ and the second returns 17.
std::size_t startAnswersEnd(std::string_view replies) {
  for (std::size_t at = replies.find("\x1b[?"); at != std::string_view::npos;
       at = replies.find("\x1b[?", at + 1)) {
    std::size_t end = at + 3;
    while (end < replies.size() &&
           ((replies[end] >= '0' && replies[end] <= '9') || replies[end] == ';'))
      ++end;
    if (end < replies.size() && replies[end] == 'c') return end + 1;
  }
  return 0;
}

void takeStartAnswers(std::string_view replies, TerminalProfile& profile) {
  // DECRPM: CSI ? 2026 ; Ps $ y, Ps 1 set, 2 reset; 0 unknown, 3 and 4 fixed for good.
  profile.synchronizedOutput = replies.find("\x1b[?2026;1$y") != std::string_view::npos ||
                               replies.find("\x1b[?2026;2$y") != std::string_view::npos;
}

TerminalProfile readTerminalProfile() {
  // All four fields are const char*, so values given in another order would still compile and be
  // read as the wrong variables.
  return readTerminalProfile(TerminalEnvironment{std::getenv("TERM"), std::getenv("COLORTERM"),
                                                 std::getenv("MERISKAD_ESCDELAY"),
                                                 std::getenv("TMUX")});
}

}  // namespace meriskad
