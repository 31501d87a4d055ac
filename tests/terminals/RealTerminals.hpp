#pragma once
// The terminal emulators under test, each started the same way every time: a fixed font
// and size, the same 16 colours where it takes them, the viewer run by a shell that
// afterwards prints a probe of the terminal's colours. X terminals run under our own Xvfb
// and are photographed; tmux needs no display and reports its cells.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/terminals/CellVerdicts.hpp"
#include "tests/terminals/WindowPicture.hpp"
#include "tests/terminals/XServer.hpp"

namespace meriskad::testing {

// What the terminal runs: the program, its arguments and environment; after it ends the
// shell waits for one line of input (not echoed) and prints kProbe.
struct TerminalCommand {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // NAME=value
  std::string statusFile;                // where the shell writes the run's exit status
};

// SGR 0, "[", two blanks in each of the 16 colours as backgrounds 40-47 and 100-107, "]".
std::string probeBytes();
inline constexpr int kProbeCells = 34;

class RealTerminal {
 public:
  virtual ~RealTerminal() = default;
  // Types `keys` (the bytes a keyboard sends) as a person would.
  virtual void type(std::string_view keys) = 0;
  virtual ScreenVerdict judge(const ExpectedScreen& expected, ColourChoice choice) = 0;
  // The probe the shell printed after the run, at `at`: each of the 16 colours as the
  // terminal's own (its palette put back), the brackets in its default colours.
  virtual ScreenVerdict judgeProbe(Position at) = 0;
  // A photograph for the eye; false where there is none to take.
  virtual bool savePicture(const std::string& path) = 0;
  // The window's pixels as they show now; nullopt where there is no window.
  virtual std::optional<RgbPicture> photograph() = 0;
  // The window made `width` by `height` pixels, as a person dragging its corner would.
  virtual bool resizeWindow(int width, int height) = 0;
};

struct TerminalKind {
  std::string_view name;
  std::string_view program;
  // The version as the terminal tells it, or why it cannot be told.
  std::string (*version)();
  // Nullptr and `whyNot` set when it cannot start here.
  std::unique_ptr<RealTerminal> (*start)(const TerminalKind& kind, const XServer& display,
                                         TerminalSize size, const TerminalCommand& command,
                                         std::string& whyNot);
};

const std::vector<TerminalKind>& terminalKinds();
const TerminalKind* terminalKind(std::string_view name);

// Polls the terminal until it shows `expected` or `limit` passes; the last verdict.
ScreenVerdict awaitScreen(RealTerminal& terminal, const ExpectedScreen& expected,
                          ColourChoice choice, std::chrono::milliseconds limit);

}  // namespace meriskad::testing
