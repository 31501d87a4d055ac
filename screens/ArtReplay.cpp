#include "screens/ArtReplay.hpp"

#include <algorithm>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "art/ReplayWalk.hpp"
#include "console/Console.hpp"
#include "formats/TextImage.hpp"
#include "screens/GoodbyeClearing.hpp"
#include "screens/PaceValue.hpp"
#include "screens/PieceList.hpp"
#include "screens/StatusBar.hpp"

namespace meriskad {

void PacingClock::wait(Console& console, int steps) {
  const TimePoint now = console.now();
  deadline_ += steps * kPacingStep;
  if (deadline_ + kStallLimit < now) deadline_ = now + steps * kPacingStep;
  console.sleepUntil(deadline_);
}

namespace {

enum class KeyAction { pace, loadFile, quit, restart, pause, finish, list };

KeyAction actOnKey(Console& console, KeyString key, PaceValue& pace, bool withList) {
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
  } else if (key == " ") {
    return KeyAction::pause;
  } else if (key == keys::kEnter) {
    return KeyAction::finish;
  } else if (withList && asksForList(key)) {
    return KeyAction::list;
  } else if (asksForKeyHelp(key)) {
    // Written like the redraw after an erase: the art goes on drawing over it.
    showStatusBar(console);
  } else if (key == keys::kTerminalResized) {
    refitStatusBar(console);
  }
  return KeyAction::pace;
}

// The replay stands still until Space lets it go on, Enter finishes it or Escape quits;
// every other key is read and ignored meanwhile.
KeyAction pauseReplay(Console& console) {
  console.showOverlayLine(25, 2, pausedLine(keyHelpRoom(console)), 1, 3);
  for (;;) {
    const KeyString key = console.waitForKey();
    if (key == keys::kTerminalResized) {
      console.showScreen();
      refitStatusBar(console);
      console.showOverlayLine(25, 2, pausedLine(keyHelpRoom(console)), 1, 3);
      continue;
    }
    if (key != " " && key != keys::kEnter && key != keys::kEscape) continue;
    console.showScreen();
    if (key == keys::kEscape) {
      clearForGoodbye(console);
      return KeyAction::quit;
    }
    return key == keys::kEnter ? KeyAction::finish : KeyAction::pace;
  }
}

// The key poll after a character, a pause included: pace means wait and go on.
KeyAction pollAfterCharacter(Console& console, PaceValue& pace, PacingClock& clock,
                             const ReplayExtras& extras) {
  KeyAction action = actOnKey(console, console.pollKey(), pace, bool(extras.showList));
  if (action == KeyAction::pause) {
    action = pauseReplay(console);
    clock.restart(console.now());
  }
  // The list stands in for a pause: the pace goes on from where it was.
  if (action == KeyAction::list) {
    if (extras.showList()) return KeyAction::list;
    clock.restart(console.now());
    return KeyAction::pace;
  }
  return action;
}

// The console stream as a walk's steps go to it.
struct ConsoleStreamTarget {
  Console& console;
  void write(std::string_view bytes) { console.streamWrite(bytes); }
  void drawCell(Cell cell) { console.streamDrawCell(cell); }
};

// Every character the walk has left, in as few writes as the status-bar redraws allow,
// and on the terminal in one frame: the picture a paced replay would have left.
void finishAtOnce(Console& console, ReplayWalk& walk) {
  const Console::HeldFrames oneFrame(console);
  ConsoleStreamTarget stream{console};
  while (!walk.atEnd()) {
    const ReplayStep run = walk.nextRun();
    send(stream, run);
    if (run.statusBarDue) showStatusBar(console);
  }
}

}  // namespace

PassOutcome replayArt(Console& console, ReplayWalk walk, PaceValue& pace, DeviceModes modes,
                      const ReplayExtras& extras) {
  // A resize comes in among the keys, for the key help to be fitted to the new width.
  const Console::ResizeKeysOn resizeKeys(console);
  PacingClock clock;
  ConsoleStreamTarget stream{console};
  for (;;) {
    startReplayPass(console, modes, walk.colours());
    stream.write(walk.preamble());
    clock.restart(console.now());
    walk.restart();
    bool restart = false;
    if (extras.instant) {
      finishAtOnce(console, walk);
      return PassOutcome::completed;
    }
    while (!walk.atEnd() && !restart) {
      const ReplayStep step = walk.next();
      send(stream, step);
      if (step.statusBarDue) showStatusBar(console);
      const KeyAction action = pollAfterCharacter(console, pace, clock, extras);
      if (action == KeyAction::list) return PassOutcome::listChoice;
      if (action == KeyAction::finish) {
        finishAtOnce(console, walk);
        return PassOutcome::completed;
      }
      if (action == KeyAction::loadFile) return PassOutcome::loadFile;
      if (action == KeyAction::quit) return PassOutcome::quit;
      restart = action == KeyAction::restart;
      if (!restart) clock.wait(console, pace.stepCount());
    }
    if (!restart) return PassOutcome::completed;
  }
}

DeviceModes replayModesFor(const ArtDetails& details, IceColours ice) {
  DeviceModes modes;
  // A picture's format may say so itself: XBin's flag, or no blink in the format at all.
  const bool recorded = (details.sauce && details.sauce->iceColours()) ||
                        (details.picture && details.picture->iceColours);
  modes.ice = ice != IceColours::asRecorded ? ice : recorded ? IceColours::on : IceColours::off;
  modes.lineFeedIsNewLine = details.lineEnds == LineEnds::lineFeedOnly;
  // The record's width widens the console for art drawn wider than 80 columns; narrower
  // art keeps the DOS screen's 80. A width past the console's most is no width at all.
  const std::optional<int> width = details.sauce ? details.sauce->width() : std::nullopt;
  if (width && *width > kScreenColumns && *width <= Canvas::kMaxColumns) modes.columns = *width;
  // A picture knows its own width; past the console's most, its columns beyond are not shown.
  if (details.picture && details.picture->width > kScreenColumns)
    modes.columns = std::min(details.picture->width, Canvas::kMaxColumns);
  return modes;
}

void startReplayPass(Console& console, DeviceModes modes, const ColourTable& colours) {
  console.setStreamModes(modes);
  console.setColours(colours);
  console.moveCursor(1, 1);
  console.setCursorVisible(false);
  console.setColour(0, 0, 0);
  console.clearScreen();
  console.openConsoleStream();
  // The CR LF after the reset leaves art that does not place its cursor starting on row 2.
  console.streamWriteLine(kReplayStart);
}

PassOutcome replayArt(Console& console, const RecordTable& table, PaceValue& pace,
                      DeviceModes modes) {
  return replayArt(console, ReplayWalk(table), pace, modes);
}

PassOutcome replayPicture(Console& console, const TextImage& picture, PaceValue& pace,
                          DeviceModes modes) {
  return replayArt(console, ReplayWalk(picture, modes.columns, modes.iceColours()), pace, modes);
}

}  // namespace meriskad
