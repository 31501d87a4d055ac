// The terminal's profile from the environment, and what the user's --colors comes to on it.

#include "console/TerminalProfile.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "console/WireColours.hpp"
#include "tests/support/ScopedVariable.hpp"

namespace meriskad {
namespace {

using std::chrono::milliseconds;

// A null stands for an unset variable, so a test varies just the values it passes. The terminfo
// lookup behind it still heeds the process's TERMINFO, which the tests that depend on an entry
// therefore clear first.
TerminalProfile profileOf(const char* term, const char* colourTerm = nullptr,
                          const char* escapeDelay = nullptr) {
  return readTerminalProfile(TerminalEnvironment{term, colourTerm, escapeDelay});
}

TEST(TerminalProfile, TrueColourFromColortermOrTheEntry) {
  const testing::ScopedVariable noPrivateDatabase("TERMINFO", nullptr);
  // COLORTERM counts on an exact, case-sensitive match with "truecolor" or "24bit"; "TRUECOLOR"
  // gives false. Either source is enough alone: xterm-direct has no COLORTERM and gets true from
  // its entry, while the unknown terminal has no entry and gets true from "24bit".
  const struct {
    const char* term;
    const char* colourTerm;
    bool trueColour;
  } cases[] = {
      {"xterm-256color", "truecolor", true},
      {"xterm-256color", "24bit", true},
      {"xterm-256color", "256color", false},
      {"xterm-256color", "", false},
      {"xterm-256color", "TRUECOLOR", false},
      {"xterm-256color", nullptr, false},
      {"xterm-direct", nullptr, true},
      {"meriskad-no-such-terminal", "24bit", true},
      {nullptr, nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(profileOf(c.term, c.colourTerm).trueColour, c.trueColour)
        << (c.term ? c.term : "no TERM")
        << " COLORTERM=" << (c.colourTerm ? c.colourTerm : "unset");
}

TEST(TerminalProfile, AbilitiesFromTheEntryElseXterms) {
  const testing::ScopedVariable noPrivateDatabase("TERMINFO", nullptr);
  // The four flags are, in order, erasing characters, background colour erase, scroll regions and
  // reverse index. vt100 and eterm differ in the last, so a mix-up of those two shows.
  EXPECT_EQ(profileOf("vt100").abilities, (TerminalAbilities{false, false, true, true}));
  EXPECT_EQ(profileOf("eterm").abilities, (TerminalAbilities{false, false, true, false}));
  // With no entry to read, or no TERM, the abilities stay as a default TerminalAbilities has them,
  // not all false as a bare terminal's would be.
  EXPECT_EQ(profileOf("meriskad-no-such-terminal").abilities, TerminalAbilities{});
  EXPECT_EQ(profileOf(nullptr).abilities, TerminalAbilities{});
}

TEST(TerminalProfile, TheLinuxConsoleByItsName) {
  // The name must be "linux" itself or go on with a hyphen: "linux-16color" matches, "linuxish"
  // does not, so a bare prefix comparison would fail here.
  const struct {
    const char* term;
    bool linuxConsole;
  } cases[] = {{"linux", true}, {"linux-16color", true}, {"linuxish", false}, {"xterm", false},
               {"", false},     {nullptr, false}};
  for (const auto& c : cases)
    EXPECT_EQ(profileOf(c.term).linuxConsole, c.linuxConsole) << (c.term ? c.term : "no TERM");
}

TEST(TerminalProfile, EscapeDelayInMillisecondsElseTheDecodersOwn) {
  // The whole string has to be a number in range: "12ms" is refused rather than read as 12, and
  // "99999999999", too big for 32 bits, falls back instead of wrapping. Zero is a valid delay,
  // distinct from unset.
  const std::pair<const char*, std::optional<milliseconds>> cases[] = {
      {"200", milliseconds(200)}, {"0", milliseconds(0)}, {"10000", milliseconds(10000)},
      {"", std::nullopt},         {"-5", std::nullopt},   {"20000", std::nullopt},
      {"12ms", std::nullopt},     {"abc", std::nullopt},  {"99999999999", std::nullopt},
      {nullptr, std::nullopt}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(profileOf("xterm", nullptr, value).escapeDelay,
              expected ? Nanoseconds(*expected) : KeyDecoder::kEscapeDelay)
        << (value ? value : "unset");
  }
}

TEST(TerminalProfile, ReadsTheProcesssEnvironment) {
  const testing::ScopedVariable term("TERM", "linux");
  const testing::ScopedVariable colourTerm("COLORTERM", "truecolor");
  const testing::ScopedVariable escapeDelay("MERISKAD_ESCDELAY", "25");
  // Without an argument the three variables come from the process. The linux entry has no direct
  // colour, so trueColour here can come from COLORTERM alone.
  const TerminalProfile profile = readTerminalProfile();
  EXPECT_TRUE(profile.linuxConsole);
  EXPECT_TRUE(profile.trueColour);
  EXPECT_EQ(profile.escapeDelay, milliseconds(25));
}

TEST(WireColours, TheChoiceOverrulesTheTerminalExceptOnAuto) {
  const TerminalProfile sixteen;
  TerminalProfile direct;
  direct.trueColour = true;
  TerminalProfile linuxConsole;
  linuxConsole.linuxConsole = true;
  // The palette is touched just when the choice is palette, and the terminal then picks the way:
  // linuxConsole for the Linux console, osc for the other. That choice also sends sixteen colours
  // to a terminal capable of 24-bit.
  const struct {
    ColourChoice choice;
    TerminalProfile terminal;
    WireColours expected;
  } cases[] = {
      {ColourChoice::automatic, sixteen, {ColourMode::sixteen, PaletteSetting::left}},
      {ColourChoice::automatic, direct, {ColourMode::trueColour, PaletteSetting::left}},
      {ColourChoice::sixteen, direct, {ColourMode::sixteen, PaletteSetting::left}},
      {ColourChoice::trueColour, sixteen, {ColourMode::trueColour, PaletteSetting::left}},
      {ColourChoice::palette, direct, {ColourMode::sixteen, PaletteSetting::osc}},
      {ColourChoice::palette, linuxConsole, {ColourMode::sixteen, PaletteSetting::linuxConsole}},
      {ColourChoice::sixteen, linuxConsole, {ColourMode::sixteen, PaletteSetting::left}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wireColoursFor(c.choice, c.terminal), c.expected)
        << "choice " << static_cast<int>(c.choice) << ", 24-bit " << c.terminal.trueColour
        << ", linux " << c.terminal.linuxConsole;
}

// What terminals answer to DECRQM 2026 and the device attributes: where the answers end,
// and whether frames may go out between CSI ? 2026 h and l.
TEST(StartAnswers, SynchronizedOutputOnlyWhereTheModeIsKnown) {
  // The end is a count of bytes through the attributes' closing 'c': 11 for the mode's answer plus
  // 7 for "\x1b[?62;c" make 18, so the typed "ab" lies beyond it. Zero means the attributes'
  // answer is not complete, yet a mode answer already in still counts. Modes 1 and 2 allow
  // synchronized output; 0 and 4 do not.
  const struct {
    const char* name;
    std::string_view replies;
    std::size_t end;
    bool synchronized;
  } cases[] = {
      {"kitty, the mode reset", "\x1b[?2026;2$y\x1b[?62;c", 18, true},
      {"set", "\x1b[?2026;1$y\x1b[?1;2c", 18, true},
      {"xterm: the mode unknown", "\x1b[?2026;0$y\x1b[?64;1;2;6;9;15;18;21;22c", 37, false},
      {"fixed for good", "\x1b[?2026;4$y\x1b[?1;2c", 18, false},
      {"no DECRQM (urxvt)", "\x1b[?1;2c", 7, false},
      {"keys typed after", "\x1b[?2026;2$y\x1b[?62;cab", 18, true},
      {"the attributes not in yet", "\x1b[?2026;2$y\x1b[?62;", 0, true},
      {"nothing", "", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(startAnswersEnd(c.replies), c.end) << c.name;
    // A new profile for each case keeps a true from the one before from passing for this one's
    // result.
    TerminalProfile profile;
    takeStartAnswers(c.replies, profile);
    EXPECT_EQ(profile.synchronizedOutput, c.synchronized) << c.name;
  }
}

}  // namespace
}  // namespace meriskad
