#pragma once
// The real meriskad binary in a pseudo-terminal, seen through libvterm: what a
// person at the terminal would see, plus the checks every run must pass when it ends.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/pty/PtyRunner.hpp"
#include "tests/vterm/VtermScreen.hpp"

namespace meriskad::e2e {

using namespace std::chrono_literals;
using testing::ChildExit;
using testing::InputFrom;
using testing::Milliseconds;
using testing::OutputTo;
using testing::PtyOptions;
using testing::PtyRunner;
using testing::TerminalModes;

inline constexpr std::string_view kViewerBinary = MERISKAD_BINARY;
inline constexpr std::string_view kFastViewerBinary = MERISKAD_FAST_BINARY;
inline constexpr std::string_view kCorpusDir = MERISKAD_CORPUS_DIR;
inline constexpr std::string_view kSourceDir = MERISKAD_SOURCE_DIR;

// The title: about 7.9 s of animation and 3 s of notice before its key wait.
inline constexpr Milliseconds kTitleTimeout = 25s;
inline constexpr std::string_view kContinuePrompt = "Strike Any Key To Continue...";
// The title's name on row 10, there from the end of its animation until the replay clears it.
inline constexpr std::string_view kTitleName = "M E R I S K A D";

#define MERISKAD_REQUIRE_VIEWER() \
  if (::meriskad::e2e::kViewerBinary.empty()) GTEST_SKIP() << "meriskad is not built"

// Which build runs, on which clock. Take `fast` unless the test is about timing:
// its title takes half a second instead of eleven.
enum class ViewerClock {
  fast,           // meriskad_fast: the whole run twenty times as fast
  fastTitleOnly,  // meriskad_fast: the title twenty times as fast, the real pace from its key on,
                  // for what is timed after the title (signals, pauses, spinning) or a replay
                  // that must still be running when the test acts
  real,           // meriskad itself: the title's own timing, and what must not wait for it
};

struct ViewerOptions {
  ViewerClock clock = ViewerClock::fast;
  std::vector<std::string> arguments;
  std::string workingDirectory;
  bool trueColour = false;               // COLORTERM=truecolor, else COLORTERM unset
  std::vector<std::string> environment;  // more NAME=value entries
  int rows = 25;
  int columns = 80;
  InputFrom input = InputFrom::terminal;
  OutputTo output = OutputTo::terminal;
  // A file whose bytes reach the program's standard input through a pipe, as in
  // `cat FILE | meriskad -`: the program then runs under sh, at the end of the pipe.
  std::string pipedFrom;
  // What the terminal showed before the program started (a shell's earlier lines):
  // fed to the emulator first, so the program starts where that left the cursor.
  std::string shellBefore;
};

class ViewerSession {
 public:
  explicit ViewerSession(const ViewerOptions& options);

  PtyRunner& pty() { return *pty_; }
  test::VtermScreen& screen() { return screen_; }
  const test::VtermScreen& screen() const { return screen_; }

  void send(std::string_view keys) { pty_->send(keys); }
  bool waitFor(const std::function<bool()>& done, Milliseconds timeout = 10s);
  // `text` on `row` from `column`, as glyphs (UTF-8).
  bool showsAt(int row, int column, std::string_view text) const;
  bool waitForText(int row, int column, std::string_view text, Milliseconds timeout = 10s);
  std::string textAt(int row, int column, int length) const;
  std::string rowText(int row) const { return screen_.rowText(row); }
  // Whether row `row` shows nothing but blanks.
  bool rowBlank(int row) const;

  // The title's key wait has begun: its prompt stands on row 25.
  bool waitForTitleKeyWait() { return waitForText(25, 28, kContinuePrompt, kTitleTimeout); }
  // Strikes `key` (anything but a replay key) once the title's animation is drawn, and
  // waits until the replay has cleared the title away. A key struck before the key
  // wait is kept for it, so this never races a fast title's short wait.
  bool passTitle(std::string_view key = " ");
  // How long `programTime` on the program's clock takes in real time, once the
  // title is over: a twentieth on the fast clock.
  Milliseconds realTimeFor(Milliseconds programTime) const;

  std::optional<ChildExit> waitExit(Milliseconds timeout = 10s) { return pty_->waitExit(timeout); }

  // The whole screen for a failure message.
  std::string dump() const;

 private:
  ViewerClock clock_;
  test::VtermScreen screen_;
  std::optional<PtyRunner> pty_;
};

// A cell as a person sees it: the glyph and the PC colour numbers (-1 for the
// terminal's default colour or one that is no PC colour).
struct SeenCell {
  std::string glyph;
  int foreground = -1;
  int background = -1;
  bool blink = false;
  friend bool operator==(const SeenCell&, const SeenCell&) = default;
};
SeenCell seenCell(const test::VtermScreen& screen, int row, int column);
std::string describe(const SeenCell& cell);
// Whether a person would see `cell` as `glyph` in these colours: a blank shows only
// its background.
bool looksLike(const SeenCell& cell, std::string_view glyph, int foreground, int background,
               bool blink = false);

// Every cell of row `row` from `firstColumn` to `lastColumn` shows `foreground` on
// `background`, as far as a person can see.
::testing::AssertionResult rowColoursAre(const test::VtermScreen& screen, int row, int firstColumn,
                                         int lastColumn, int foreground, int background);

// What every run must leave behind, whichever way it ended: exit status `status`, the
// terminal's modes as they were before the start, cursor visible, auto-wrap on
// and the pen reset (the shell's next prompt comes out in the terminal's own
// colours). Writes one probe character at the cursor, so call it last.
void expectTerminalGivenBack(ViewerSession& session, const std::optional<ChildExit>& exit,
                             int status = 0);
// The same for a run that a signal ended: the terminal is given back, then the process
// ends by that signal, as its parent sees.
void expectTerminalGivenBackAndEndedBy(ViewerSession& session, const std::optional<ChildExit>& exit,
                                       int signal);

}  // namespace meriskad::e2e
