/*
 * Replays the art's records one character at a time: write, redraw the status bar where due, take
 * a key, then wait for the pace. A key can change the pace, end the replay or start the pass over.
 */
#include "art/PacedDisplay.hpp"

#include "art/PaceValue.hpp"
#include "art/RecordTable.hpp"
#include "art/StatusBar.hpp"
#include "console/Console.hpp"

namespace meriskad {

void PacingClock::wait(Console& console, int steps) {
  const TimePoint now = console.now();
  // Steps on from the previous deadline, not from now, so time spent writing and polling comes out
  // of the wait instead of adding to it.
  deadline_ += steps * kPacingStep;
  // After a stall longer than kStallLimit the schedule starts afresh from now; otherwise the
  // missed deadlines would be made up in a rush of unpaced characters.
  if (deadline_ + kStallLimit < now) deadline_ = now + steps * kPacingStep;
  console.sleepUntil(deadline_);
}

bool statusBarRedrawDue(std::string_view record, std::size_t position) {
  // In ESC [ 2 J X the J is position 4, so the rule holds at position 5, once X is written.
  return position >= 3 && record[position - 2] == 'J' && record[position - 3] == '2';
}

namespace {

enum class KeyAction { pace, loadFile, quit, restart };

KeyAction actOnKey(Console& console, KeyString key, PaceValue& pace) {
  if (key == "+") {
    pace.faster();
  } else if (key == "-") {
    pace.slower();
  } else if (key == "L" || key == "l") {
    return KeyAction::loadFile;
  } else if (key == keys::kEscape) {
    clearForGoodbye(console);
    return KeyAction::quit;
  } else if (key == "A" || key == "a") {
    console.closeAllStreams();
    return KeyAction::restart;
  }
  return KeyAction::pace;
}

}  // namespace

void startReplayPass(Console& console) {
  console.moveCursor(1, 1);
  console.setCursorVisible(false);
  console.setColour(0, 0, 0);
  console.clearScreen();
  console.openConsoleStream();
  // The CR LF after the reset leaves art that does not place its cursor starting on row 2.
  console.streamWriteLine("\x1b[0m\x1b[2J");
}

PassOutcome replayArt(Console& console, const RecordTable& table, PaceValue& pace) {
  PacingClock clock;
  for (;;) {
    startReplayPass(console);
    clock.restart(console.now());
    bool restart = false;
    for (std::size_t n = 1; n <= table.count() && !restart; ++n) {
      const ArtRecord record = table.record(n);
      for (std::size_t p = 1; p <= record.size(); ++p) {
        console.streamWrite(record.substr(p - 1, 1));
        if (statusBarRedrawDue(record, p)) showStatusBar(console);
        const KeyAction action = actOnKey(console, console.pollKey(), pace);
        if (action == KeyAction::loadFile) return PassOutcome::loadFile;
        if (action == KeyAction::quit) return PassOutcome::quit;
        if (action == KeyAction::restart) {
          // The break leaves only this record; the flag ends the loop over records and sends the
          // outer loop into a new pass.
          restart = true;
          break;
        }
        clock.wait(console, pace.stepCount());
      }
    }
    if (!restart) return PassOutcome::completed;
  }
}

}  // namespace meriskad
