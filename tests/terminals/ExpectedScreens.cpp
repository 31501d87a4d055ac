#include "tests/terminals/ExpectedScreens.hpp"

#include <algorithm>
#include <functional>

#include "app/CommandLine.hpp"
#include "app/Viewer.hpp"
#include "console/Console.hpp"
#include "console/ForwardingPlatform.hpp"
#include "tests/support/SimulatedPlatform.hpp"

namespace meriskad::testing {
namespace {

constexpr int kExitSoftwareFault = 70;  // EX_SOFTWARE

// A person types the next keys only once the program has taken the last ones: a short
// wait (the rest of an escape sequence after a lone Escape) passes as a sleep, and only a
// wait of a second or more counts as the program waiting for the person. A sleep of a
// second or more is a moment to look at too.
class PatientTyping : public ForwardingPlatform {
 public:
  static constexpr auto kLong = std::chrono::seconds(1);
  PatientTyping(Platform& inner, std::function<void()> longPause)
      : ForwardingPlatform(inner), longPause_(std::move(longPause)) {}
  void sleepUntil(TimePoint deadline) override {
    if (deadline - now() >= kLong) longPause_();
    ForwardingPlatform::sleepUntil(deadline);
  }
  void waitForInput(TimePoint deadline) override {
    if (deadline - now() < kLong) {
      ForwardingPlatform::sleepUntil(deadline);
      return;
    }
    ForwardingPlatform::waitForInput(deadline);
  }

 private:
  std::function<void()> longPause_;
};

ExpectedScreen look(const Console& console, TerminalSize size, bool leftBehind = false) {
  // A copy of the view composes the same frame the console last sent, without moving it.
  TerminalView view = console.view();
  ExpectedScreen screen{view.compose(console.shownScreen()), 0, 0, console.colours(), {}};
  // The screen's 25 rows, or the end menu's window as tall as the terminal.
  screen.rows = std::min(size.rows, screen.cells.rows());
  screen.columns = std::min(size.columns, screen.cells.columns());
  // The run gives the terminal back with its cursor shown where the text cursor stands.
  if (leftBehind || console.textScreen().cursorVisible())
    screen.cursor = view.onTerminal(console.textScreen().cursor());
  return screen;
}

}  // namespace

ExpectedRun expectedRun(const ViewerRun& run) {
  ExpectedRun expected;
  const CommandLine line = parseCommandLine(run.arguments);
  if (line.request != CommandLine::Request::view) {
    expected.failure = "not a command line that views: " + line.error;
    return expected;
  }
  expected.colours = line.options.colours;
  SimulatedPlatform platform;
  platform.setTerminalSize(run.size);
  platform.setTrueColour(line.options.colours == ColourChoice::trueColour);
  Console* shown = nullptr;
  PatientTyping patient(platform, [&] {
    if (shown != nullptr) expected.stops.push_back({look(*shown, run.size), std::nullopt});
  });
  Console console(patient, line.options.colours);
  shown = &console;
  for (const std::string& keys : run.keys)
    platform.lookThenTypeWhenIdle(
        [&, keys] {
          expected.stops.push_back({look(console, run.size), keys});
        },
        keys);
  try {
    expected.exitStatus = runViewer(line.options, console);
  } catch (const SimulationStalled&) {
    expected.failure = "the run waited for more keys than were given";
  }
  // The program took a stall of the script for a fault of its own.
  if (expected.exitStatus == kExitSoftwareFault && expected.failure.empty())
    expected.failure = "the run waited for more keys than were given";
  const auto waits = std::count_if(expected.stops.begin(), expected.stops.end(),
                                   [](const ExpectedStop& stop) { return stop.keys.has_value(); });
  if (static_cast<std::size_t>(waits) != run.keys.size() && expected.failure.empty())
    expected.failure = "the run ended after " + std::to_string(waits) + " of " +
                       std::to_string(run.keys.size()) + " waits";
  expected.last = look(console, run.size, true);
  return expected;
}

}  // namespace meriskad::testing
