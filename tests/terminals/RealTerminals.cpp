/*
 * Runs a program inside real terminal emulators, types to it and judges what the terminal shows.
 * Each entry of terminalKinds() can report a version line and start a terminal: the X ones go
 * through startX to an XTerminal, which works by xdotool and window pictures, while tmux gets a
 * TmuxTerminal, which parses the text of capture-pane. Both kinds run the same shellLine: the
 * program, then its exit status into a file, then a wait for one line of input, then the colour
 * probe. A test therefore starts a terminal, types and judges, waits for the status file, sends
 * Enter and only then judges the probe. A start that fails returns null with the reason in whyNot,
 * which must be empty on entry because an empty whyNot is what counts as success.
 */
#include "tests/terminals/RealTerminals.hpp"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TempFiles.hpp"
#include "tests/terminals/ChildProcesses.hpp"

namespace meriskad::testing {
namespace {

using namespace std::chrono_literals;

// Nothing is special to the shell between single quotes except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// word becomes '' and so still counts as an argument.
std::string shellQuoted(std::string_view word) {
  std::string q = "'";
  for (const char c : word)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The background codes in the order of TerminalColours::ansi: entry 4 is 44 and entry 12 is 104.
// judgeProbe finds the colour it wants by position alone, so reordering these would break it.
constexpr std::array<int, 16> kProbeSgr = {40,  41,  42,  43,  44,  45,  46,  47,
                                           100, 101, 102, 103, 104, 105, 106, 107};

// The shell line the terminal runs. The line it then waits for lets the goodbye be
// photographed before the probe is printed below it.
std::string shellLine(const TerminalCommand& command) {
  // env takes the leading NAME=value words as settings and the first other word as the program, so
  // the environment has to come before the program and its arguments.
  std::string line = "env";
  for (const std::string& e : command.environment)
    line += " " + shellQuoted(e);
  line += " " + shellQuoted(command.program);
  for (const std::string& a : command.arguments)
    line += " " + shellQuoted(a);
  // The status is written once the line is no longer echoed, so that the Enter typed when
  // it is there moves nothing.
  line += "; status=$?; stty -echo; echo $status > " + shellQuoted(command.statusFile);
  // The probe is printf's format string, so probeBytes must hold no percent sign and no backslash.
  // The sleep takes the shell's place and keeps the terminal open, for up to 600 s, while the
  // probe is judged.
  line += "; read line; printf " + shellQuoted(probeBytes()) + "; exec sleep 600";
  return line;
}

// The command's first output line. Without a newline find gives npos and substr takes the whole
// output; an empty line, as from a command that printed nothing, gives "unknown".
std::string firstLine(const std::vector<std::string>& argv) {
  const CommandResult r = runCommand(argv, {}, 10s);
  std::string line = r.output.substr(0, r.output.find('\n'));
  return line.empty() ? "unknown" : line;
}

// A name by which xdotool can tell this terminal's window from others on the display. The process
// id separates test processes running at once and the counter separates terminals within one, as
// in MeriskadTest4711x2; the counter is atomic so that threads may start terminals side by side.
std::string uniqueClass() {
  static std::atomic<int> count{0};
  return "MeriskadTest" + std::to_string(getpid()) + "x" + std::to_string(++count);
}

// The xdotool words that type `keys`: runs of printable characters as text, the rest as
// the keys that send them.
std::vector<std::vector<std::string>> xdotoolCommands(std::string_view keys) {
  // Each entry is a full set of xdotool words. "ab\r" gives {type --delay 15 -- ab} and then {key
  // Return}. TmuxTerminal::type reads the same entries through their first and last words, so the
  // text or key name has to stay last.
  std::vector<std::vector<std::string>> commands;
  std::string text;
  // Ends the current run of text. Doing nothing when it is empty keeps two keys in a row from
  // having an empty type command between them.
  const auto flush = [&] {
    if (text.empty()) return;
    commands.push_back({"type", "--delay", "15", "--", text});
    text.clear();
  };
  for (const char c : keys) {
    // Bytes not named here join the text run, and so do the bytes of a UTF-8 character, which
    // therefore stay together.
    const char* name = c == '\r'     ? "Return"
                       : c == '\x1b' ? "Escape"
                       : c == '\t'   ? "Tab"
                       : c == '\x7f' ? "BackSpace"
                       : c == '\x03' ? "ctrl+c"
                       : c == '\x1a' ? "ctrl+z"
                                     : nullptr;
    if (name == nullptr) {
      text.push_back(c);
      continue;
    }
    // The text gathered so far has to go out before the key, or the order of typing would change.
    flush();
    commands.push_back({"key", name});
  }
  // Text after the last key, or the whole input if it held no key, is still waiting here.
  flush();
  return commands;
}

// An X terminal emulator, photographed.
class XTerminal : public RealTerminal {
 public:
  // Starts the program, waits for its window, works out the cell size and gives the window the
  // focus. Failure is told through whyNot rather than thrown, leaving an object without usable
  // geometry that startX then drops. size must have at least one column and one row, since both
  // are divided by.
  XTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const XServer& display, TerminalSize size, int border, const std::string& searchBy,
            const std::string& className, const TerminalColours& colours,
            std::unique_ptr<TempDirectory> settings, std::string& whyNot)
      : display_(display.display()),
        size_(size),
        colours_(colours),
        settings_(std::move(settings)) {
    std::vector<std::string> env = environment;
    env.push_back("DISPLAY=" + display_);
    program_ = std::make_unique<ChildProgram>(argv, env);
    // --sync blocks until a matching window exists and --onlyvisible passes over unmapped ones, so
    // the 15 s limit is what ends the wait when the terminal never opens.
    const CommandResult found =
        runCommand({"xdotool", "search", "--sync", "--onlyvisible", searchBy, className},
                   {"DISPLAY=" + display_}, 15s);
    // xdotool prints one window id to a line; the first is taken if several match.
    window_ = found.output.substr(0, found.output.find('\n'));
    if (found.status != 0 || window_.empty()) {
      whyNot = "no window within 15 s";
      return;
    }
    const CommandResult shape =
        runCommand({"xdotool", "getwindowgeometry", "--shell", window_}, {"DISPLAY=" + display_});
    // Zero is kept if xdotool fails or prints no such line, and the size check below then rejects
    // the window.
    int width = 0, height = 0;
    std::istringstream lines(shape.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("WIDTH=")) width = std::stoi(line.substr(6));
      if (line.starts_with("HEIGHT=")) height = std::stoi(line.substr(7));
    }
    // The cells begin `border` pixels in from the left and the top, and the rest is shared out
    // evenly. With a border of 2, a window 724 pixels wide and 80 columns, a cell is (724 - 4) /
    // 80 = 9 wide. The division drops any remainder, so a wrong border can shift the cells that
    // judge looks at.
    geometry_ = {border, border, (width - 2 * border) / size.columns,
                 (height - 2 * border) / size.rows};
    if (geometry_.width < 4 || geometry_.height < 6) {
      whyNot = "window of " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels is too small for the cells";
      return;
    }
    // type() names no window, so xdotool sends the keys to whichever has the focus. Without this
    // step they could miss the terminal.
    runCommand({"xdotool", "windowfocus", "--sync", window_}, {"DISPLAY=" + display_}, 5s);
  }

  // One xdotool run per entry, each finished before the next begins, which keeps text and keys in
  // order.
  void type(std::string_view keys) override {
    for (const auto& words : xdotoolCommands(keys)) {
      std::vector<std::string> argv{"xdotool"};
      argv.insert(argv.end(), words.begin(), words.end());
      runCommand(argv, {"DISPLAY=" + display_}, 10s);
    }
  }

  // Takes a new picture at each call, so awaitScreen can call it repeatedly while the program is
  // still drawing.
  ScreenVerdict judge(const ExpectedScreen& expected, ColourChoice choice) override {
    const auto picture = photographWindow(display_, window_);
    if (!picture) return noPhotograph();
    return judgePicture(*picture, geometry_, expected, choice, colours_);
  }

  ScreenVerdict judgeProbe(Position at) override {
    const auto picture = photographWindow(display_, window_);
    if (!picture) return noPhotograph();
    return judgeProbePicture(*picture, geometry_, at, size_.columns, colours_);
  }

  bool savePicture(const std::string& path) override {
    return saveWindowPng(display_, window_, path);
  }

  std::optional<RgbPicture> photograph() override { return photographWindow(display_, window_); }

  // Width and height are pixels, not cells. geometry_ and size_ keep the values found at the
  // start, so later judgements still use the first cell size and column count.
  bool resizeWindow(int width, int height) override {
    return runCommand({"xdotool", "windowsize", "--sync", window_, std::to_string(width),
                       std::to_string(height)},
                      {"DISPLAY=" + display_}, 10s)
               .status == 0;
  }

 private:
  // A verdict with no cells compared and one mismatch that carries the reason. Positions count
  // from 1, so {0, 0} points at no real cell.
  ScreenVerdict noPhotograph() const {
    return {0, {{{0, 0}, "no photograph of window " + window_ + " on " + display_}}};
  }

  std::string display_;
  TerminalSize size_;
  TerminalColours colours_;
  // The terminal's own settings, where it reads them from a file: kept until it has gone.
  std::unique_ptr<TempDirectory> settings_;
  // Declared after settings_ on purpose: members are destroyed in reverse order, so the program
  // goes before the directory it reads its settings from.
  std::unique_ptr<ChildProgram> program_;
  std::string window_;
  CellGeometry geometry_;
};

// tmux, through its own report of each cell (capture-pane -e): no display needed.
class TmuxTerminal : public RealTerminal {
 public:
  // Starts a tmux server of its own: the socket name keeps it apart from any server the user runs,
  // and the config file replaces the user's. The constructor completes even when tmux fails, so
  // the destructor still removes the config file.
  TmuxTerminal(TerminalSize size, const TerminalCommand& command, std::string& whyNot)
      : socket_("meriskad-test-" + std::to_string(getpid()) + "-" + uniqueClass()), size_(size) {
    config_ = "/tmp/" + socket_ + ".conf";
    {
      // The inner block closes the stream, so the settings are on disk before tmux is started and
      // reads them.
      std::ofstream conf(config_);
      // No status line: every row is the program's.
      conf << "set -g status off\nset -g default-terminal tmux-256color\n";
    }
    // The session is detached (-d) and has no client to take a size from, so -x and -y set it.
    std::vector<std::string> argv{"tmux",
                                  "-L",
                                  socket_,
                                  "-f",
                                  config_,
                                  "new-session",
                                  "-d",
                                  "-x",
                                  std::to_string(size.columns),
                                  "-y",
                                  std::to_string(size.rows),
                                  shellLine(command)};
    if (runCommand(argv, {"LANG=C.UTF-8"}, 10s).status != 0) whyNot = "tmux did not start";
  }
  // kill-server ends the session with whatever still runs in it, such as the final sleep of
  // shellLine.
  ~TmuxTerminal() override {
    runCommand({"tmux", "-L", socket_, "kill-server"}, {}, 5s);
    std::remove(config_.c_str());
  }

  // Uses the split made for xdotool and translates it to tmux's key names.
  void type(std::string_view keys) override {
    for (const auto& words : xdotoolCommands(keys)) {
      std::vector<std::string> argv{"tmux", "-L", socket_, "send-keys"};
      if (words.front() == "type") {
        // -l sends the text literally; otherwise tmux would look for key names in it, and the word
        // Enter would press the key instead of typing five letters.
        argv.insert(argv.end(), {"-l", words.back()});
      } else {
        // BSpace can be the fallback because BackSpace is the only other key name xdotoolCommands
        // gives.
        argv.push_back(words.back() == "Return"   ? "Enter"
                       : words.back() == "Escape" ? "Escape"
                       : words.back() == "Tab"    ? "Tab"
                       : words.back() == "ctrl+c" ? "C-c"
                       : words.back() == "ctrl+z" ? "C-z"
                                                  : "BSpace");
      }
      runCommand(argv, {}, 5s);
    }
  }

  ScreenVerdict judge(const ExpectedScreen& expected, ColourChoice choice) override {
    // In palette mode tmux keeps the numbers and sets its pane's palette to the VGA's.
    TerminalColours colours = kHarnessColours;
    // The two tables are ordered differently: kVgaPalette is indexed by pc, while ansi is indexed
    // by the number the terminal uses, so ansiNumber places each entry. The change is made to a
    // local copy and kHarnessColours stays as it is.
    if (choice == ColourChoice::palette)
      for (int pc = 0; pc < 16; ++pc)
        colours.ansi[static_cast<std::size_t>(ansiNumber(pc))] =
            kVgaPalette[static_cast<std::size_t>(pc)];
    return judgeReport(capture(colours), expected, choice, colours);
  }

  // `at` is the cell of the probe's opening bracket, counted from 1. From there i runs over 34
  // cells: -1 is that bracket, 0 to 31 are the sixteen colours at two cells each, and 32 is the
  // closing bracket. Cell i = 5 belongs to colour 5 / 2 = 2, the one printed with SGR 42.
  ScreenVerdict judgeProbe(Position at) override {
    const ReportedScreen seen = capture(kHarnessColours);
    ScreenVerdict verdict;
    const auto r = static_cast<std::size_t>(at.row - 1);
    for (int i = -1; i <= 32; ++i) {
      // Counted from 0, to index the captured row; the column reported in a mismatch is this plus
      // 1.
      const auto c = static_cast<std::size_t>(at.column + i);
      // Cells beyond the right edge are not judged. With `at` in column 60 of 80, the loop stops
      // after i = 19, having compared 21 cells.
      if (at.column + i + 1 > size_.columns) break;
      ++verdict.cellsCompared;
      // A captured row may be shorter than the screen is wide, so both indices are checked before
      // the cell is read.
      const bool there = r < seen.size() && c < seen[r].size();
      const bool bracket = i == -1 || i == 32;
      const Rgb want =
          bracket ? Rgb{} : kHarnessColours.ansi[static_cast<std::size_t>(std::max(i, 0) / 2)];
      if (!there) {
        verdict.mismatches.push_back({{at.row, at.column + i + 1}, "nothing there"});
      } else if (bracket ? !seen[r][c].defaultGround
                         : seen[r][c].defaultGround || !(seen[r][c].ground == want)) {
        verdict.mismatches.push_back(
            {{at.row, at.column + i + 1},
             bracket ? "the default background" : "colour " + std::to_string(i / 2)});
      }
    }
    return verdict;
  }

  // A detached tmux has no window to photograph or resize, so these three report failure at once.
  bool savePicture(const std::string&) override { return false; }
  std::optional<RgbPicture> photograph() override { return std::nullopt; }
  bool resizeWindow(int, int) override { return false; }

 private:
  ReportedScreen capture(const TerminalColours& colours) {
    // -p prints the pane to standard output, -e adds the colours as escape sequences, and -N keeps
    // trailing spaces, without which coloured blanks at the end of a row could be lost.
    const CommandResult shot =
        runCommand({"tmux", "-L", socket_, "capture-pane", "-p", "-e", "-N"}, {}, 5s);
    return parseCapture(shot.output, colours);
  }

  // Turns the captured text into rows of cells by following the SGR sequences as a terminal would.
  // The pen holds the current colours and is copied into each cell; it carries over from one row
  // to the next until a sequence changes it. A final newline leaves one empty row at the end.
  static ReportedScreen parseCapture(const std::string& text, const TerminalColours& colours) {
    ReportedScreen screen(1);
    ReportedCell pen;
    bool reverse = false;
    // Reads the rest of an extended colour, with i at the 38 or 48: either 5;n or 2;r;g;b. It
    // moves i to the last parameter used, so that in 48;5;7 the 7 is not read again as reverse
    // video. Numbers from 16 up all become the one colour {1, 2, 3} and cannot be told apart
    // afterwards. A cut-off sequence returns false and changes nothing.
    const auto colourAt = [&](const std::vector<int>& p, std::size_t& i, Rgb& out) {
      if (i + 1 < p.size() && p[i + 1] == 5 && i + 2 < p.size()) {
        out = p[i + 2] < 16 ? colours.ansi[static_cast<std::size_t>(p[i + 2])] : Rgb{1, 2, 3};
        i += 2;
        return true;
      }
      if (i + 4 < p.size() && p[i + 1] == 2) {
        out = {static_cast<std::uint8_t>(p[i + 2]), static_cast<std::uint8_t>(p[i + 3]),
               static_cast<std::uint8_t>(p[i + 4])};
        i += 4;
        return true;
      }
      return false;
    };
    for (std::size_t i = 0; i < text.size();) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        screen.emplace_back();
        ++i;
        continue;
      }
      if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                     text[end] == ';' || text[end] == ':'))
          ++end;
        // Only sequences ending in m change the pen; others are stepped over.
        if (end < text.size() && text[end] == 'm') {
          std::vector<int> p;
          std::string number;
          // Running up to and including the m stores the last number too. An absent number counts
          // as 0, so a bare ESC[m gives {0}, a reset, while 1;44 gives {1, 44}. Semicolons and
          // colons separate alike.
          for (std::size_t k = i + 2; k <= end; ++k) {
            if (k < end && std::isdigit(static_cast<unsigned char>(text[k]))) {
              number += text[k];
              continue;
            }
            p.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
          }
          // Parameters act from left to right. Those without a branch, such as 1 for bold, are
          // ignored.
          for (std::size_t k = 0; k < p.size(); ++k) {
            const int v = p[k];
            if (v == 0) {
              pen = {};
              reverse = false;
            } else if (v == 7) {
              reverse = true;
            } else if (v == 27) {
              reverse = false;
            } else if (v == 39) {
              // Only the flag changes, here and for 49; the pen keeps its last RGB value. Whoever
              // reads a cell must therefore look at the default flag before trusting the colour.
              pen.defaultInk = true;
            } else if (v == 49) {
              pen.defaultGround = true;
            } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
              // The bright codes fill the upper half of the table: 94 gives 94 - 90 + 8 = 12,
              // while 34 gives 4.
              pen.ink = colours.ansi[static_cast<std::size_t>(v >= 90 ? v - 90 + 8 : v - 30)];
              pen.defaultInk = false;
            } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
              pen.ground = colours.ansi[static_cast<std::size_t>(v >= 100 ? v - 100 + 8 : v - 40)];
              pen.defaultGround = false;
            } else if (v == 38 && colourAt(p, k, pen.ink)) {
              // colourAt has already moved k past the colour's parameters and stored the colour in
              // the pen.
              pen.defaultInk = false;
            } else if (v == 48 && colourAt(p, k, pen.ground)) {
              pen.defaultGround = false;
            }
          }
        }
        // Continues after the final byte. If the text ends inside a sequence, i lands beyond the
        // end and the loop stops.
        i = end + 1;
        continue;
      }
      // The first byte of a UTF-8 character tells its length: a full block starts with 0xE2 and
      // takes 3 bytes. Each character makes one cell, so a cell's index is its column as long as
      // the characters are one column wide.
      const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      ReportedCell cell = pen;
      cell.text = text.substr(i, length);
      // Reverse is applied to the copy, never to the pen, so that colours set while it is on still
      // go to the right side. After 7 and then 41, the pen's ground is colour 1 and the cell shows
      // it as its ink.
      if (reverse) {
        std::swap(cell.ink, cell.ground);
        std::swap(cell.defaultInk, cell.defaultGround);
      }
      screen.back().push_back(cell);
      i += length;
    }
    return screen;
  }

  std::string socket_;
  std::string config_;
  TerminalSize size_;
};

// The sixteen colours as X resources, one per entry, such as "*color4: " followed by the hex
// value.
std::vector<std::string> colourResources(const std::string& prefix) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < 16; ++i)
    words.push_back(prefix + std::to_string(i) + ": " + hex(kHarnessColours.ansi[i]));
  return words;
}

// An X geometry such as 80x25+0+0: the size in cells, with the window at the top left corner of
// the display.
std::string geometry(TerminalSize size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows) + "+0+0";
}

// st takes no colours on its command line: its own 16 are xterm's, its defaults gray90 on
// black.
constexpr TerminalColours kStColours{kHarnessColours.ansi, {0xe5, 0xe5, 0xe5}, {0, 0, 0}};

// The misc-fixed 9x18 of xfonts-base, whose box and block glyphs fill their cells.
constexpr const char* kFixedFont = "-misc-fixed-medium-r-normal--18-120-100-100-c-90-iso10646-1";

// Shared start of the X terminals. The cheap checks come first, so a missing display or program is
// reported at once instead of after the 15 s wait for a window. `border` must be the padding the
// terminal really draws round its cells. `settings` passes to the terminal, or is deleted when
// this returns early.
std::unique_ptr<RealTerminal> startX(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& environment,
                                     const std::string& searchBy, const std::string& className,
                                     const XServer& display, TerminalSize size, int border,
                                     std::string& whyNot,
                                     const TerminalColours& colours = kHarnessColours,
                                     std::unique_ptr<TempDirectory> settings = nullptr) {
  if (!display.failure().empty()) {
    whyNot = display.failure();
    return nullptr;
  }
  if (!onPath(argv.front())) {
    whyNot = argv.front() + " is not installed";
    return nullptr;
  }
  auto terminal = std::make_unique<XTerminal>(argv, environment, display, size, border, searchBy,
                                              className, colours, std::move(settings), whyNot);
  // A terminal that gave a reason is destroyed here, so the caller never gets one that is half
  // started.
  return whyNot.empty() ? std::move(terminal) : nullptr;
}

std::vector<std::string> xtermArguments(const std::string& className, TerminalSize size,
                                        const TerminalCommand& command,
                                        const std::vector<std::string>& font,
                                        const std::vector<std::string>& more = {}) {
  // No inner border and no scroll bar, so the window is nothing but cells; this is why the xterm
  // kinds pass a border of 0 to startX.
  std::vector<std::string> argv{"xterm",
                                "-class",
                                className,
                                "-b",
                                "0",
                                "-geometry",
                                geometry(size),
                                "+sb",
                                "-fg",
                                hex(kHarnessColours.foreground),
                                "-bg",
                                hex(kHarnessColours.background)};
  argv.insert(argv.end(), font.begin(), font.end());
  argv.insert(argv.end(), more.begin(), more.end());
  // The class given replaces XTerm's, so the resources name no class.
  for (const std::string& r : colourResources("*color"))
    argv.insert(argv.end(), {"-xrm", r});
  // -e has to come last, because xterm takes everything after it as the command to run. The cursor
  // is kept from blinking so that pictures do not depend on when they are taken.
  argv.insert(argv.end(), {"-xrm", "*cursorBlink: false", "-e", "sh", "-c", shellLine(command)});
  return argv;
}

std::string rgbSetting(Rgb colour) {
  return "rgb(" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
         std::to_string(colour.b) + ")";
}

// A home of its own for a VTE terminal, lxterminal, whose font, palette and chrome come
// only from its settings file: the harness's 16 and defaults, DejaVu Sans Mono 12 (VTE
// draws the box and block glyphs itself, filling the cell), no menu bar, no scroll bar.
std::unique_ptr<TempDirectory> lxterminalHome(TerminalSize size) {
  // The Custom preset makes lxterminal use the palette_color entries added below. disablef10 and
  // disablealt keep its own shortcuts from taking keys meant for the program.
  std::vector<std::string> lines{"[general]",
                                 "fontname=DejaVu Sans Mono 12",
                                 "scrollback=0",
                                 "bgcolor=" + rgbSetting(kHarnessColours.background),
                                 "fgcolor=" + rgbSetting(kHarnessColours.foreground),
                                 "color_preset=Custom",
                                 "boldbright=false",
                                 "cursorblinks=false",
                                 "audiblebell=false",
                                 "visualbell=false",
                                 "geometry_columns=" + std::to_string(size.columns),
                                 "geometry_rows=" + std::to_string(size.rows),
                                 "hidescrollbar=true",
                                 "hidemenubar=true",
                                 "hideclosebutton=true",
                                 "disablef10=true",
                                 "disablealt=true",
                                 "disableconfirm=true"};
  for (std::size_t i = 0; i < 16; ++i)
    lines.push_back("palette_color_" + std::to_string(i) + "=" +
                    rgbSetting(kHarnessColours.ansi[i]));
  std::string settings;
  for (const std::string& line : lines)
    settings += line + "\n";
  auto home = std::make_unique<TempDirectory>();
  // This path only works together with the starter, which sets XDG_CONFIG_HOME to the config
  // directory made here.
  std::filesystem::create_directories(home->path() / "config" / "lxterminal");
  home->write("config/lxterminal/lxterminal.conf", settings);
  return home;
}

}  // namespace

// An opening bracket, two spaces on each background of kProbeSgr and a closing bracket: 1 + 16 * 2
// + 1 = 34 columns. The resets put both brackets on the default background, so they show where the
// colours begin and end. Both judgeProbe methods rely on this layout.
std::string probeBytes() {
  std::string bytes = "\x1b[0m[";
  for (const int sgr : kProbeSgr)
    bytes += "\x1b[" + std::to_string(sgr) + "m  ";
  return bytes + "\x1b[0m]";
}

// Built once, at the first call, and never changed, so references and pointers into it stay valid
// until the program ends. Several kinds may share one program: the three xterm kinds differ in
// font or in the emulation asked for.
const std::vector<TerminalKind>& terminalKinds() {
  static const std::vector<TerminalKind> kinds = {
      {"xterm", "xterm",
       [] {
         return firstLine({"xterm", "-version"});
       },
       [](const TerminalKind&, const XServer& display, TerminalSize size,
          const TerminalCommand& command, std::string& whyNot) {
         const std::string cls = uniqueClass();
         return startX(xtermArguments(cls, size, command, {"-fn", kFixedFont}), {"LANG=C.UTF-8"},
                       "--class", cls, display, size, 0, whyNot);
       }},
      // The README's own: DejaVu Sans Mono 12, whose full block falls a pixel short of
      // the cell, so a block's background would show as a stripe.
      {"xterm-dejavu", "xterm",
       [] {
         return firstLine({"xterm", "-version"});
       },
       [](const TerminalKind&, const XServer& display, TerminalSize size,
          const TerminalCommand& command, std::string& whyNot) {
         const std::string cls = uniqueClass();
         return startX(xtermArguments(cls, size, command, {"-fa", "DejaVu Sans Mono", "-fs", "12"}),
                       {"LANG=C.UTF-8"}, "--class", cls, display, size, 0, whyNot);
       }},
      // A VT340, which takes sixel pictures, with 256 colour registers.
      {"xterm-sixel", "xterm",
       [] {
         return firstLine({"xterm", "-version"});
       },
       [](const TerminalKind&, const XServer& display, TerminalSize size,
          const TerminalCommand& command, std::string& whyNot) {
         const std::string cls = uniqueClass();
         // "-ti" and the resource go in as `more`, which xtermArguments places before -e; after it
         // they would become part of the command.
         return startX(xtermArguments(cls, size, command, {"-fn", kFixedFont},
                                      {"-ti", "vt340", "-xrm", "*numColorRegisters: 256"}),
                       {"LANG=C.UTF-8"}, "--class", cls, display, size, 0, whyNot);
       }},
      {"urxvt", "urxvt",
       [] {
         // The shell joins standard error to standard output, so the text is caught whichever one
         // urxvt writes it to.
         return firstLine({"sh", "-c", "urxvt -help 2>&1"});
       },
       [](const TerminalKind&, const XServer& display, TerminalSize size,
          const TerminalCommand& command, std::string& whyNot) {
         const std::string cls = uniqueClass();
         // -name sets the window's instance name, not its class, which is why the search below
         // uses --classname.
         std::vector<std::string> argv{"urxvt",
                                       "-name",
                                       cls,
                                       "-b",
                                       "0",
                                       "-geometry",
                                       geometry(size),
                                       "+sb",
                                       "-fn",
                                       kFixedFont,
                                       "-fg",
                                       hex(kHarnessColours.foreground),
                                       "-bg",
                                       hex(kHarnessColours.background)};
         for (std::size_t i = 0; i < 16; ++i)
           argv.insert(argv.end(), {"-color" + std::to_string(i), hex(kHarnessColours.ansi[i])});
         argv.insert(argv.end(), {"-e", "sh", "-c", shellLine(command)});
         return startX(argv, {"LANG=C.UTF-8"}, "--classname", cls, display, size, 0, whyNot);
       }},
      {"st", "st",
       [] {
         return firstLine({"sh", "-c", "st -v 2>&1"});
       },
       [](const TerminalKind&, const XServer& display, TerminalSize size,
          const TerminalCommand& command, std::string& whyNot) {
         const std::string cls = uniqueClass();
         // st draws 2 pixels of padding round its cells, hence the border of 2. Its colours are
         // judged by kStColours, since its default foreground and background are not the
         // harness's.
         return startX({"st", "-c", cls, "-g", geometry(size), "-f",
                        "DejaVu Sans Mono:pixelsize=16:antialias=false:autohint=false", "-e", "sh",
                        "-c", shellLine(command)},
                       {"LANG=C.UTF-8"}, "--class", cls, display, size, 2, whyNot, kStColours);
       }},
      {"kitty", "kitty",
       [] {
         return firstLine({"kitty", "--version"});
       },
       [](const TerminalKind&, const XServer& display, TerminalSize size,
          const TerminalCommand& command, std::string& whyNot) {
         const std::string cls = uniqueClass();
         // NONE keeps kitty from reading the user's configuration, so the options below are the
         // only settings that differ from its defaults.
         std::vector<std::string> argv{"kitty", "--config", "NONE", "--class", cls};
         // The c after the width and height makes them cells instead of pixels. They count only
         // with remember_window_size off; otherwise kitty would reopen at the size of its last
         // window.
         std::vector<std::string> settings{
             "font_family=DejaVu Sans Mono",
             "font_size=12",
             "window_padding_width=0",
             "remember_window_size=no",
             "initial_window_width=" + std::to_string(size.columns) + "c",
             "initial_window_height=" + std::to_string(size.rows) + "c",
             "cursor_blink_interval=0",
             "enable_audio_bell=no",
             "shell_integration=disabled",
             "foreground=" + hex(kHarnessColours.foreground),
             "background=" + hex(kHarnessColours.background)};
         for (std::size_t i = 0; i < 16; ++i)
           settings.push_back("color" + std::to_string(i) + "=" + hex(kHarnessColours.ansi[i]));
         for (const std::string& s : settings)
           argv.insert(argv.end(), {"-o", s});
         // kitty takes its first word that is not an option as the command, so no -e is needed,
         // but these have to come after every option.
         argv.insert(argv.end(), {"sh", "-c", shellLine(command)});
         // Mesa's software GL: there is no GPU under Xvfb.
         return startX(argv, {"LANG=C.UTF-8", "LIBGL_ALWAYS_SOFTWARE=1"}, "--class", cls, display,
                       size, 0, whyNot);
       }},
      // VTE, the widget of GNOME's terminal and many more, in lxterminal. It needs no D-Bus
      // session (none, or one that is not there, opens its window as soon); GTK's
      // accessibility bridge is kept off so that a desktop's bus is not asked either.
      {"lxterminal", "lxterminal",
       [] {
         return firstLine({"sh", "-c",
                           "echo \"lxterminal $(dpkg-query -W -f '${Version}' lxterminal), VTE "
                           "$(dpkg-query -W -f '${Version}' libvte-2.91-0)\""});
       },
       [](const TerminalKind&, const XServer& display, TerminalSize size,
          const TerminalCommand& command, std::string& whyNot) {
         const std::string cls = uniqueClass();
         auto home = lxterminalHome(size);
         // Copied while `home` still owns the directory, since startX is given `home` itself
         // further down.
         const std::string h = home->path().string();
         // GDK_BACKEND: a Wayland session's display would take the window away from ours.
         const std::vector<std::string> environment{"LANG=C.UTF-8",
                                                    "HOME=" + h,
                                                    "XDG_CONFIG_HOME=" + h + "/config",
                                                    "XDG_CACHE_HOME=" + h + "/cache",
                                                    "XDG_DATA_HOME=" + h + "/data",
                                                    "GDK_BACKEND=x11",
                                                    "NO_AT_BRIDGE=1"};
         // --no-remote: a new lxterminal would otherwise hand its window to one already
         // running on the display. VTE keeps a pixel of padding round the cells.
         return startX(
             {"lxterminal", "--no-remote", "--class=" + cls,
              "--geometry=" + std::to_string(size.columns) + "x" + std::to_string(size.rows), "-e",
              "sh", "-c", shellLine(command)},
             environment, "--class", cls, display, size, 1, whyNot, kHarnessColours,
             std::move(home));
       }},
      {"tmux", "tmux",
       [] {
         return firstLine({"tmux", "-V"});
       },
       [](const TerminalKind&, const XServer&, TerminalSize size, const TerminalCommand& command,
          std::string& whyNot) -> std::unique_ptr<RealTerminal> {
         // startX is not used here, so this kind makes its own check for the program; it ignores
         // the display and works without one.
         if (!onPath("tmux")) {
           whyNot = "tmux is not installed";
           return nullptr;
         }
         auto terminal = std::make_unique<TmuxTerminal>(size, command, whyNot);
         return whyNot.empty() ? std::move(terminal) : nullptr;
       }},
  };
  return kinds;
}

// Needs the exact name. Returns null if there is no such kind; otherwise the pointer is into the
// static list and is not to be freed.
const TerminalKind* terminalKind(std::string_view name) {
  for (const TerminalKind& kind : terminalKinds())
    if (kind.name == name) return &kind;
  return nullptr;
}

// Judges again and again until the screen matches or the limit has passed, and returns the last
// verdict either way, so a timeout still says which cells were wrong.
ScreenVerdict awaitScreen(RealTerminal& terminal, const ExpectedScreen& expected,
                          ColourChoice choice, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    ScreenVerdict verdict = terminal.judge(expected, choice);
    // The clock is read after judging, so even a limit of 0 gets one look. The call can overrun:
    // with a limit of 250 ms and instant judgements it looks at 0, 100, 200 and 300 ms and returns
    // after the last.
    if (verdict.matches() || std::chrono::steady_clock::now() >= deadline) return verdict;
    std::this_thread::sleep_for(100ms);
  }
}

}  // namespace meriskad::testing
