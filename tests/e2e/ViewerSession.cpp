/*
 * Starts the viewer on a pseudo-terminal and feeds the bytes it writes to an emulated screen,
 * which tests read by cell, row and colour. The constructor settles the command, environment and
 * starting screen before the child runs; the waits then pump its output until a condition on that
 * screen holds. Rows and columns count from 1. The checks that the terminal was given back draw on
 * the screen themselves, so they belong at the end of a test.
 */
#include "tests/e2e/ViewerSession.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/fastclock/FastViewer.hpp"

namespace meriskad::e2e {

namespace {

// A colour without a PC number becomes -1, which equals none of the PC colours, so callers can
// compare plain ints.
int pcOrMinusOne(const test::TermColour& colour) {
  return colour.pcColour().value_or(-1);
}

// The number of cells a UTF-8 text takes, one per character.
int glyphCount(std::string_view text) {
  int count = 0;
  // UTF-8 continuation bytes have the top bits 10 and are skipped: the full block, E2 96 88,
  // counts once.
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

ViewerSession::ViewerSession(const ViewerOptions& options)
    : clock_(options.clock), screen_(options.rows, options.columns) {
  // This goes to the emulator only, not to the child. Four lines ending in CR LF leave the cursor
  // on row 5, where the program's output then begins.
  screen_.feed(options.shellBefore);
  PtyOptions pty;
  pty.program = std::string(clock_ == ViewerClock::real ? kViewerBinary : kFastViewerBinary);
  pty.arguments = options.arguments;
  if (!options.pipedFrom.empty()) {
    // After -c and the script, sh takes the next operand as $0 and the rest as "$@": the piped
    // file, then the viewer with its arguments. The insertion must come before the program is
    // replaced by sh. The quotes keep names with blanks whole.
    pty.arguments.insert(pty.arguments.begin(),
                         {"-c", "cat -- \"$0\" | \"$@\"", options.pipedFrom, pty.program});
    pty.program = "sh";
  }
  // Both fast clocks run the same binary; this variable is what tells them apart.
  if (clock_ == ViewerClock::fastTitleOnly) {
    pty.environment.push_back(std::string(testing::kFastClockSpanVariable) + "=" +
                              std::string(testing::kFastUntilFirstKey));
  }
  if (options.trueColour) pty.environment.push_back("COLORTERM=truecolor");
  for (const std::string& entry : options.environment) {
    // An entry replaces one of the same name.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    // The name keeps its '=', so LANG=C removes an earlier LANG= entry but not LANGUAGE=.
    std::erase_if(pty.environment, [&](const std::string& e) { return e.starts_with(name); });
    pty.environment.push_back(entry);
  }
  pty.workingDirectory = options.workingDirectory;
  pty.rows = options.rows;
  pty.columns = options.columns;
  pty.input = options.input;
  pty.output = options.output;
  // Started last, as output may arrive from here on and needs the screen ready. The callback holds
  // this, so the session must stay at its address while the runner lives.
  pty_.emplace(pty, [this](std::string_view bytes) { screen_.feed(bytes); });
}

bool ViewerSession::waitFor(const std::function<bool()>& done, Milliseconds timeout) {
  return pty_->pumpUntil(done, timeout);
}

// The length is in cells, not bytes, and stops at the right edge: 10 cells from column 76 of 80
// give 5.
std::string ViewerSession::textAt(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= screen_.columns(); ++c)
    text += screen_.cellText(row, c);
  return text;
}

bool ViewerSession::showsAt(int row, int column, std::string_view text) const {
  return textAt(row, column, glyphCount(text)) == text;
}

bool ViewerSession::waitForText(int row, int column, std::string_view text, Milliseconds timeout) {
  return waitFor([&] { return showsAt(row, column, text); }, timeout);
}

bool ViewerSession::rowBlank(int row) const {
  return rowText(row) == std::string(static_cast<std::size_t>(screen_.columns()), ' ');
}

// The two waits have a full timeout each, so a failure can take twice kTitleTimeout.
bool ViewerSession::passTitle(std::string_view key) {
  if (!waitForText(10, 20, kTitleName, kTitleTimeout)) return false;
  send(key);
  // The replay's first clear wipes the title away.
  return waitFor([&] { return !showsAt(10, 20, kTitleName); }, kTitleTimeout);
}

Milliseconds ViewerSession::realTimeFor(Milliseconds programTime) const {
  return clock_ == ViewerClock::fast ? programTime / testing::kFastClockFactor : programTime;
}

std::string ViewerSession::dump() const {
  std::ostringstream out;
  for (int row = 1; row <= screen_.rows(); ++row) {
    out << (row < 10 ? " " : "") << row << '|' << screen_.rowText(row) << "|\n";
  }
  const Position cursor = screen_.cursor();
  out << "cursor " << cursor.row << ',' << cursor.column
      << (screen_.cursorVisible() ? " visible" : " hidden") << '\n';
  return out.str();
}

SeenCell seenCell(const test::VtermScreen& screen, int row, int column) {
  return SeenCell{screen.cellText(row, column), pcOrMinusOne(screen.cellForeground(row, column)),
                  pcOrMinusOne(screen.cellBackground(row, column)), screen.cellBlink(row, column)};
}

std::string describe(const SeenCell& cell) {
  return "'" + cell.glyph + "' " + std::to_string(cell.foreground) + " on " +
         std::to_string(cell.background) + (cell.blink ? " blinking" : "");
}

bool looksLike(const SeenCell& cell, std::string_view glyph, int foreground, int background,
               bool blink) {
  if (cell.glyph != glyph) return false;
  // A blank shows no ink, so its foreground and blinking are ignored.
  if (glyph == " " || glyph == "\u00a0") return cell.background == background;
  // A full block hides its background: it is sent on one of its own colour.
  if (glyph == "\u2588" && !blink) return cell.foreground == foreground && !cell.blink;
  return cell.foreground == foreground && cell.background == background && cell.blink == blink;
}

::testing::AssertionResult rowColoursAre(const test::VtermScreen& screen, int row, int firstColumn,
                                         int lastColumn, int foreground, int background) {
  for (int column = firstColumn; column <= lastColumn; ++column) {
    const SeenCell cell = seenCell(screen, row, column);
    // Passing the cell's own glyph and blinking back leaves only the colours to be tested, under
    // the exceptions for blanks and full blocks.
    if (!looksLike(cell, cell.glyph, foreground, background, cell.blink))
      return ::testing::AssertionFailure()
             << "row " << row << " column " << column << " shows " << describe(cell)
             << ", expected " << foreground << " on " << background;
  }
  return ::testing::AssertionSuccess();
}

namespace {

void expectTerminalAsFound(ViewerSession& session) {
  PtyRunner& pty = session.pty();
  EXPECT_EQ(pty.modesNow(), pty.modesAtStart())
      << "now " << pty.modesNow().describe() << "\nwas " << pty.modesAtStart().describe();
  test::VtermScreen& screen = session.screen();
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_TRUE(screen.autoWrap());
  // The shell's next output lands at the cursor in whatever pen the program left.
  const Position cursor = screen.cursor();
  // Printing moves the cursor on, so the cell is read at the position saved beforehand.
  screen.feed("$");
  const auto foreground = screen.cellForeground(cursor.row, cursor.column);
  const auto background = screen.cellBackground(cursor.row, cursor.column);
  // The kind is compared because -1 would also stand for other colours without a PC number.
  EXPECT_EQ(foreground.kind, test::TermColour::Kind::terminalDefault) << "foreground not reset";
  EXPECT_EQ(background.kind, test::TermColour::Kind::terminalDefault) << "background not reset";
  EXPECT_FALSE(screen.cellBlink(cursor.row, cursor.column));
  EXPECT_FALSE(screen.cellBold(cursor.row, cursor.column));
}

}  // namespace

void expectTerminalGivenBack(ViewerSession& session, const std::optional<ChildExit>& exit,
                             int status) {
  // A fatal assertion leaves only this function: the terminal checks are skipped, but the calling
  // test goes on.
  ASSERT_TRUE(exit.has_value()) << "still running\n" << session.dump();
  EXPECT_TRUE(exit->exitedWith(status)) << exit->describe();
  expectTerminalAsFound(session);
}

void expectTerminalGivenBackAndEndedBy(ViewerSession& session, const std::optional<ChildExit>& exit,
                                       int signal) {
  ASSERT_TRUE(exit.has_value()) << "still running\n" << session.dump();
  EXPECT_EQ(exit->signal, signal) << exit->describe();
  expectTerminalAsFound(session);
}

}  // namespace meriskad::e2e
