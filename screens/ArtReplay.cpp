#include "screens/ArtReplay.hpp"

#include <algorithm>

#include "art/ArtLoader.hpp"
#include "art/RecordTable.hpp"
#include "console/Console.hpp"
#include "formats/TextImage.hpp"
#include "screens/GoodbyeClearing.hpp"
#include "screens/PaceValue.hpp"
#include "screens/StatusBar.hpp"

namespace meriskad {

void PacingClock::wait(Console& console, int steps) {
  const TimePoint now = console.now();
  deadline_ += steps * kPacingStep;
  if (deadline_ + kStallLimit < now) deadline_ = now + steps * kPacingStep;
  console.sleepUntil(deadline_);
}

bool statusBarRedrawDue(std::string_view record, std::size_t position) {
  return position >= 3 && record[position - 2] == 'J' && record[position - 3] == '2';
}

namespace {

enum class KeyAction { pace, loadFile, quit, restart, pause, finish };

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
  } else if (key == " ") {
    return KeyAction::pause;
  } else if (key == keys::kEnter) {
    return KeyAction::finish;
  } else if (asksForKeyHelp(key)) {
    // Written like the redraw after an erase: the art goes on drawing over it.
    showStatusBar(console);
  }
  return KeyAction::pace;
}

// The replay stands still until Space lets it go on, Enter finishes it or Escape quits;
// every other key is read and ignored meanwhile.
KeyAction pauseReplay(Console& console) {
  console.showOverlayLine(25, 2, kPausedText, 1, 3);
  for (;;) {
    const KeyString key = console.waitForKey();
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
KeyAction pollAfterCharacter(Console& console, PaceValue& pace, PacingClock& clock) {
  KeyAction action = actOnKey(console, console.pollKey(), pace);
  if (action == KeyAction::pause) {
    action = pauseReplay(console);
    clock.restart(console.now());
  }
  return action;
}

// Everything after position p of record n, in as few writes as the status-bar redraws allow,
// and on the terminal in one frame: the picture a paced replay would have left.
void finishAtOnce(Console& console, const RecordTable& table, std::size_t n, std::size_t p) {
  const Console::HeldFrames oneFrame(console);
  const std::string_view text = table.text();
  const auto offsetOf = [&](ArtRecord record) {
    return static_cast<std::size_t>(record.data() - text.data());
  };
  std::size_t from = offsetOf(table.record(n)) + p;
  for (std::size_t m = n; m <= table.count(); ++m) {
    const ArtRecord record = table.record(m);
    // A "2J" at q - 2 redraws once the character after it, at q, is written.
    for (std::size_t at = record.find("2J"); at != ArtRecord::npos;
         at = record.find("2J", at + 1)) {
      const std::size_t q = at + 3;
      if (q > record.size() || (m == n && q <= p)) continue;
      const std::size_t upTo = offsetOf(record) + q;
      console.streamWrite(text.substr(from, upTo - from));
      showStatusBar(console);
      from = upTo;
    }
  }
  if (from < text.size()) console.streamWrite(text.substr(from));
}

}  // namespace

DeviceModes replayModesFor(const ArtDetails& details, IceColours ice) {
  DeviceModes modes;
  switch (ice) {
    case IceColours::asRecorded:
      // A picture's format may say so itself: XBin's flag, or no blink in the format at all.
      modes.iceColours = (details.sauce && details.sauce->iceColours()) ||
                         (details.picture && details.picture->iceColours);
      break;
    case IceColours::on:
      modes.iceColours = true;
      break;
    case IceColours::off:
      modes.iceColours = false;
      break;
  }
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
  PacingClock clock;
  for (;;) {
    startReplayPass(console, modes);
    clock.restart(console.now());
    bool restart = false;
    for (std::size_t n = 1; n <= table.count() && !restart; ++n) {
      const ArtRecord record = table.record(n);
      for (std::size_t p = 1; p <= record.size(); ++p) {
        console.streamWrite(record.substr(p - 1, 1));
        if (statusBarRedrawDue(record, p)) showStatusBar(console);
        const KeyAction action = pollAfterCharacter(console, pace, clock);
        if (action == KeyAction::finish) {
          finishAtOnce(console, table, n, p);
          return PassOutcome::completed;
        }
        if (action == KeyAction::loadFile) return PassOutcome::loadFile;
        if (action == KeyAction::quit) return PassOutcome::quit;
        if (action == KeyAction::restart) {
          restart = true;
          break;
        }
        clock.wait(console, pace.stepCount());
      }
    }
    if (!restart) return PassOutcome::completed;
  }
}

Cell withBlinkRule(Cell cell, bool iceColours) {
  if (iceColours && cell.blink) {
    cell.background = static_cast<std::uint8_t>(cell.background | 8);
    cell.blink = false;
  } else if (!iceColours && cell.background >= 8 && cell.background < 16) {
    cell.background = static_cast<std::uint8_t>(cell.background & 7);
    cell.blink = true;
  }
  return cell;
}

namespace {

// The console is as wide as the modes say: the cells of a wider picture beyond are not shown.
int shownColumns(const TextImage& picture, const DeviceModes& modes) {
  return std::min(picture.width, modes.columns);
}

// One row of the picture after another, from the top-left: the next row starts as a CR LF
// starts a line, scrolling the screen once it is full.
void drawCellAt(Console& console, const TextImage& picture, std::size_t index, bool iceColours) {
  const auto columns = static_cast<std::size_t>(picture.width);
  const std::size_t column = index % columns;
  if (column == 0 && index > 0) console.streamWrite("\r\n");
  console.streamDrawCell(withBlinkRule(picture.cells[index], iceColours));
}

// Every shown cell from `index` on, in one frame.
void finishPictureAtOnce(Console& console, const TextImage& picture, std::size_t index,
                         const DeviceModes& modes) {
  const Console::HeldFrames oneFrame(console);
  for (; index < picture.cells.size(); ++index) {
    if (static_cast<int>(index % static_cast<std::size_t>(picture.width)) <
        shownColumns(picture, modes))
      drawCellAt(console, picture, index, modes.iceColours);
  }
}

}  // namespace

PassOutcome replayPicture(Console& console, const TextImage& picture, PaceValue& pace,
                          DeviceModes modes) {
  PacingClock clock;
  const auto columns = static_cast<std::size_t>(picture.width);
  const ColourTable colours(picture.palette);
  for (;;) {
    startReplayPass(console, modes, colours);
    // A picture starts at the top-left, not below the CR LF of the reset.
    console.streamWrite("\x1b[H");
    clock.restart(console.now());
    bool restart = false;
    for (std::size_t index = 0; index < picture.cells.size(); ++index) {
      if (static_cast<int>(index % columns) >= shownColumns(picture, modes)) continue;
      drawCellAt(console, picture, index, modes.iceColours);
      const KeyAction action = pollAfterCharacter(console, pace, clock);
      if (action == KeyAction::finish) {
        finishPictureAtOnce(console, picture, index + 1, modes);
        return PassOutcome::completed;
      }
      if (action == KeyAction::loadFile) return PassOutcome::loadFile;
      if (action == KeyAction::quit) return PassOutcome::quit;
      if (action == KeyAction::restart) {
        restart = true;
        break;
      }
      clock.wait(console, pace.stepCount());
    }
    if (!restart) return PassOutcome::completed;
  }
}

}  // namespace meriskad
