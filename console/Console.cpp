#include "console/Console.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "console/CellAppearance.hpp"
#include "console/Platform.hpp"

namespace meriskad {

namespace {
// The BEL of an art file: a short beep, dropped when the tone queue is already full.
constexpr int kBellFrequency = 800;
constexpr Ticks kBellLength{2};
constexpr Seconds kLongestPause = std::chrono::hours(24);
}  // namespace

Console::Console(Platform& platform, ColourChoice colours)
    : Console(platform, wireColoursFor(colours, platform.terminalProfile())) {}

Console::Console(Platform& platform, WireColours colours)
    : Console(platform, colours, platform.terminalProfile()) {}

Console::Console(Platform& platform, WireColours colours, const TerminalProfile& terminal)
    : platform_(platform),
      terminal_(terminal),
      device_(cells_, &canvas_),
      text_(cells_),
      renderer_(colours.mode, platform.terminalSize(), terminal.abilities, colours.palette),
      view_(platform.terminalSize()),
      keys_(terminal.escapeDelay),
      ticks_(platform.now()) {
  device_.setBellHandler([this] {
    if (!tones_.full()) tones_.push(ToneQueue::makeTone(kBellFrequency, kBellLength));
  });
  platform_.enterRawMode();
  takeStartAnswers(
      platform_.askTerminal(kStartQuestions, platform_.now() + kStartAnswersWait, startAnswersEnd),
      terminal_);
}

// ---- TextScreen ----

void Console::moveCursor(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns)
    throw ConsoleFailure{"moveCursor out of range"};
  text_.moveCursor({row, column});
  // Only a visible cursor shows where the TextScreen cursor stands.
  if (text_.cursorVisible()) present();
}

void Console::setCursorVisible(bool visible) {
  text_.setCursorVisible(visible);
  present();
}

void Console::setColour(std::optional<int> foreground, std::optional<int> background,
                        std::optional<int> border) {
  if (!text_.setColour(foreground, background, border))
    throw ConsoleFailure{"setColour out of range"};
}

void Console::writeText(std::string_view text) {
  serviceEvents();
  carryOutPendingStop();
  if (!fullScreen_) {
    // Before the program owns the screen its messages are plain lines at the shell's cursor.
    if (text_.cursor().column - 1 + static_cast<int>(text.size()) > kScreenColumns) newLine();
    const Cell pen{' ', static_cast<std::uint8_t>(text_.foreground()),
                   static_cast<std::uint8_t>(text_.background()), text_.blink()};
    std::vector<Cell> line(text.size(), pen);
    for (std::size_t i = 0; i < text.size(); ++i)
      line[i].glyph = static_cast<std::uint8_t>(text[i]);
    renderer_.appendPlainText(line, output_);
  }
  text_.writeText(text);
  present();
}

void Console::newLine() {
  if (!fullScreen_) output_ += "\r\n";
  text_.newLine();
  present();
}

void Console::clearScreen() {
  if (!fullScreen_) {
    fullScreen_ = true;
    // Known to the signal handlers before the palette it puts back is set.
    platform_.setClosingBytes(closingBytes());
    output_ += renderer_.enterSequence();
    renderer_.invalidate();
    if (pictures_) {
      output_ += pictures_->enterSequence();
      pictures_->invalidate();
    }
  }
  text_.clearScreen();
  present();
}

// ---- ConsoleStream ----

void Console::openConsoleStream() {
  if (streamOpen_) throw ConsoleFailure{"console stream already open"};
  streamOpen_ = true;
}

void Console::streamWrite(std::string_view bytes) {
  if (!streamOpen_) throw ConsoleFailure{"console stream not open"};
  // Like DOS's check for Ctrl+Break on console output: a stop is carried out before the
  // next write, so a replay, which writes a character at a time, stops within one.
  serviceEvents();
  carryOutPendingStop();
  device_.write(bytes);
  present();
  serviceTones();
}

void Console::streamDrawCell(Cell cell) {
  if (!streamOpen_) throw ConsoleFailure{"console stream not open"};
  device_.drawCell(cell);
  present();
  serviceTones();
}

void Console::streamWriteLine(std::string_view bytes) {
  streamWrite(bytes);
  streamWrite("\r\n");
}

void Console::closeConsoleStream() {
  streamOpen_ = false;
}

// The art file's reader closes itself when its load ends, so the console stream is
// the only stream left to close here.
void Console::closeAllStreams() {
  closeConsoleStream();
}

void Console::echoCharacter(std::uint8_t glyph) {
  text_.putCharacter(glyph);
  device_.setCursor(text_.cursor());
  present();
}

void Console::echoCursorLeft() {
  text_.cursorLeft();
  device_.setCursor(text_.cursor());
  present();
}

// ---- Keyboard ----

void Console::setMouseWheel(bool on) {
  if (on == mouseWheel_ || ended_) return;
  mouseWheel_ = on;
  keys_.setWheelWanted(on);
  // The signal handlers know to turn the reports off before they start, and until they
  // have stopped.
  if (on) platform_.setClosingBytes(closingBytes());
  platform_.writeOutput(on ? Renderer::mouseWheelOn : Renderer::mouseWheelOff);
  if (!on) platform_.setClosingBytes(closingBytes());
}

void Console::setResizeKeys(bool on) {
  resizeKeys_ = on;
  resizeToTell_ = false;
}

void Console::readKeyboard() {
  std::array<char, 256> buffer{};
  for (;;) {
    const std::size_t n = platform_.readInput(buffer);
    if (n == 0) break;
    keys_.feed(std::string_view(buffer.data(), n), platform_.now());
  }
  keys_.expire(platform_.now());
}

KeyString Console::pollKey() {
  serviceEvents();
  carryOutPendingStop();
  readKeyboard();
  if (!keyWaiting()) return {};
  return takeKey();
}

KeyString Console::waitForKey() {
  catchUpPictures();
  for (;;) {
    serviceEvents();
    carryOutPendingStop();
    readKeyboard();
    if (keyWaiting()) return takeKey();
    platform_.waitForInput(earliestWake(TimePoint::max()));
  }
}

bool Console::keyWaiting() const {
  return resizeToTell_ || keys_.hasKey();
}

// A resize is told first: the keys typed after it are for what it shows.
KeyString Console::takeKey() {
  if (std::exchange(resizeToTell_, false)) return keys::kTerminalResized;
  return keys_.take().value_or(KeyString{});
}

bool Console::waitForKeyUntil(TimePoint deadline) {
  catchUpPictures();
  for (;;) {
    serviceEvents();
    carryOutPendingStop();
    readKeyboard();
    if (keyWaiting()) return true;
    if (platform_.now() >= deadline) return false;
    platform_.waitForInput(earliestWake(deadline));
  }
}

// ---- Clock and speaker ----

TimePoint Console::now() {
  return platform_.now();
}

void Console::pauseSeconds(Seconds length) {
  if (!(length >= Seconds::zero() && length <= kLongestPause))
    throw ConsoleFailure{"pause out of range"};
  const WholeTicks ticks = wholeTicksIn(length);
  if (ticks == WholeTicks::zero()) return;
  // Counting n changes of the tick count ends when tick (current + n) begins.
  sleepUntil(ticks_.startOfTick(ticks_.tickAt(platform_.now()) + ticks.count()));
}

void Console::sleepUntil(TimePoint deadline) {
  while (platform_.now() < deadline) {
    serviceEvents();
    // Only the tones and a held-back picture need us before the deadline: a pending Escape
    // is resolved by the next key poll, so waking for it here would only spin.
    TimePoint wake = std::min(deadline, tones_.nextChange().value_or(deadline));
    if (picturesBehind_) {
      const TimePoint due = picturesSentAt_ + kPictureInterval;
      if (platform_.now() >= due) {
        catchUpPictures();
        continue;
      }
      wake = std::min(wake, due);
    }
    platform_.sleepUntil(wake);
  }
  serviceEvents();
}

void Console::playTone(int frequency, Ticks length) {
  if (frequency < 37 || !(length > Ticks::zero())) throw ConsoleFailure{"tone out of range"};
  while (tones_.full())
    sleepUntil(tones_.nextChange().value_or(platform_.now()));
  tones_.push(ToneQueue::makeTone(frequency, length));
  serviceTones();
}

TimePoint Console::earliestWake(TimePoint deadline) const {
  TimePoint wake = deadline;
  if (const auto toneChange = tones_.nextChange()) wake = std::min(wake, *toneChange);
  if (const auto keyDeadline = keys_.expiryDeadline()) wake = std::min(wake, *keyDeadline);
  return wake;
}

void Console::serviceTones() {
  const ToneQueue::Action action = tones_.service(platform_.now());
  if (action.stop) platform_.stopSpeaker();
  if (action.start && !platform_.startSpeaker(*action.start)) {
    // No PC speaker here: the terminal's bell stands in for each tone.
    platform_.writeOutput(Renderer::bell);
  }
}

// ---- Events beside the flow, and the end of a run ----

void Console::serviceEvents() {
  pumpEvents(Repaint::now);
}

// The one place the signals' news is taken and acted on: every wait and every look at the
// keyboard comes through here.
void Console::pumpEvents(Repaint repaint) {
  const PlatformEvents events = platform_.takeEvents();
  if (events.terminate) finish(false, Leave::belowPicture);
  if (events.stopRequested) stopPending_ = true;
  if (events.resized) {
    renderer_.resize(platform_.terminalSize());
    // Pictures show the whole console at any size: only their scale follows the terminal.
    if (pictures_)
      pictures_->resize(platform_.terminalSize());
    else
      view_.resize(platform_.terminalSize());
    resizeToTell_ = resizeKeys_;
  }
  if (events.resumed && fullScreen_) retakeTerminal();
  if (repaint == Repaint::now && (events.resized || events.resumed)) present();
  serviceTones();
}

void Console::retakeTerminal() {
  output_ += renderer_.enterSequence();
  if (pictures_) {
    output_ += pictures_->enterSequence();
    pictures_->invalidate();
  }
  if (mouseWheel_) output_ += Renderer::mouseWheelOn;
  renderer_.invalidate();
}

std::string Console::closingBytes() const {
  std::string bytes(mouseWheel_ ? Renderer::mouseWheelOff : "");
  if (fullScreen_ && pictures_) bytes += pictures_->leaveSequence();
  if (fullScreen_) bytes += renderer_.paletteResetSequence();
  return bytes;
}

bool Console::serviceSignals() {
  serviceEvents();
  return stopPending_;
}

void Console::carryOutPendingStop() {
  if (!stopPending_) return;
  readKeyboard();
  keys_.clear();
  if (!ended_) endedByStop_ = true;
  finish(true, Leave::belowPicture);
}

void Console::showCanvasRows(int top, int firstColumn) {
  if (top < 1 || top > canvas_.rows() || firstColumn < 1 ||
      firstColumn + std::min(canvasWindowColumns(), canvas_.columns()) - 1 > canvas_.columns())
    throw ConsoleFailure{"canvas rows out of range"};
  composer_.showCanvasRows(top, firstColumn);
  present();
}

void Console::showOverlayLine(int row, int column, std::string_view text, int foreground,
                              int background) {
  if (row < 1 || row > kScreenRows || column < 1 ||
      column - 1 + static_cast<int>(text.size()) > kScreenColumns || foreground < 0 ||
      foreground > 15 || background < 0 || background > 7) {
    throw ConsoleFailure{"overlay out of range"};
  }
  std::vector<Cell> cells;
  for (const char glyph : text) {
    cells.push_back(Cell{static_cast<std::uint8_t>(glyph), static_cast<std::uint8_t>(foreground),
                         static_cast<std::uint8_t>(background), false});
  }
  composer_.showOverlayLine(row, column, std::move(cells));
  present();
}

void Console::showScreen() {
  composer_.showScreen();
  present();
}

void Console::showBox(CellBox box) {
  // A box that is a screen of its own goes over the screen; any other over the largest frame
  // the terminal is shown, the screen or the window over the canvas.
  const Position largest{std::max(canvasWindowRows() + 1, kScreenRows),
                         std::max(canvasWindowColumns(), kScreenColumns)};
  if (!box.fitsFrame(box.keepInSight ? Position{kScreenRows, kScreenColumns} : largest))
    throw ConsoleFailure{"box off the screen"};
  composer_.showBox(std::move(box));
  present();
}

Position Console::boxRoom() const {
  if (!composer_.showsCanvasRows()) return {kScreenRows - 1, kScreenColumns};
  return {canvasWindowRows(), canvasWindowColumns()};
}

void Console::hideBox() {
  composer_.hideBox();
  present();
}

int Console::canvasWindowColumns() const {
  return view_.frameColumns(canvas_.columns());
}

int Console::canvasWindowRows() const {
  return view_.frameRows();
}

bool Console::showsScreenWide() const {
  return streamOpen_ && canvasWindowColumns() > kScreenColumns;
}

// The cell the terminal keeps in sight: the line editor's cursor while it shows, else
// where the art is being drawn.
Position Console::focus() const {
  if (const std::optional<Position> kept = composer_.keepInSight()) return *kept;
  return text_.cursorVisible() || !streamOpen_ ? text_.cursor() : device_.cursor();
}

const ScreenCells& Console::terminalFrame() {
  const ScreenCells& shown = composer_.compose(cells_, canvas_, canvasWindowColumns(),
                                               showsScreenWide(), canvasWindowRows());
  // Sideways the window follows the line editor, not the art: art rows run the whole
  // width, so a window that followed them would be redrawn twice a row.
  view_.follow(focus(), text_.cursorVisible() || !streamOpen_ || composer_.keepInSight());
  return view_.compose(shown);
}

void Console::setColours(const ColourTable& colours) {
  renderer_.setColours(colours);
  device_.setColours(colours);
  if (pictures_) pictures_->setColours(colours);
}

void Console::showAsPictures(FramePictures& pictures) {
  pictures_ = &pictures;
  view_.resize(TerminalSize{kScreenRows, Canvas::kMaxColumns});
  pictures_->resize(platform_.terminalSize());
  if (fullScreen_) {
    output_ += pictures_->enterSequence();
    pictures_->invalidate();
    present();
  }
  platform_.setClosingBytes(closingBytes());
}

void Console::catchUpPictures() {
  if (!picturesBehind_) return;
  picturesSentAt_ = TimePoint{};
  present();
}

void Console::present() {
  if (framesHeld_ > 0 || ended_) return;
  if (fullScreen_ && pictures_) {
    const TimePoint now = platform_.now();
    if (now < picturesSentAt_ + kPictureInterval) {
      picturesBehind_ = true;
      return;
    }
    pictures_->render(terminalFrame(), view_.onTerminal(text_.cursor()), text_.cursorVisible(),
                      output_);
    picturesSentAt_ = now;
    picturesBehind_ = false;
  } else if (fullScreen_) {
    if (view_.tooSmall() && !waitingForRoom_) waitForRoom();
    const ScreenCells& frame = terminalFrame();
    renderer_.render(frame, view_.onTerminal(text_.cursor()),
                     text_.cursorVisible() && !view_.tooSmall(), output_);
  }
  if (output_.empty()) return;
  // A frame of a row or more could be seen half drawn: where the terminal can, it shows
  // the frame whole. A replay's frame of a character or two needs no more bytes for it.
  constexpr std::size_t kTearableFrame = 256;
  if (terminal_.synchronizedOutput && output_.size() >= kTearableFrame)
    output_.insert(0, Renderer::frameStart).append(Renderer::frameEnd);
  platform_.writeOutput(output_);
  output_.clear();
}

// On a terminal too small for a window of use, everything waits, the line that says so
// shown, until the terminal grows; Escape ends the run, and so do Ctrl+C and the signals.
void Console::waitForRoom() {
  waitingForRoom_ = true;
  while (view_.tooSmall()) {
    renderer_.render(terminalFrame(), {1, 1}, false, output_);
    platform_.writeOutput(output_);
    output_.clear();
    platform_.waitForInput(earliestWake(TimePoint::max()));
    // This loop draws what a resize or a resume asks for, at the top of its next turn.
    pumpEvents(Repaint::later);
    carryOutPendingStop();
    readKeyboard();
    while (keys_.hasKey()) {
      if (keys_.take() != keys::kEscape) continue;
      endedByStop_ = true;
      finish(true, Leave::belowPicture);
    }
  }
  waitingForRoom_ = false;
}

void Console::endProgram() {
  finish(true, Leave::atCursor);
}

void Console::endProgramBelowPicture() {
  finish(true, Leave::belowPicture);
}

// The last of the first `rows` rows of what the terminal shows that holds anything but
// the terminal's own blanks; 0 when none does.
int Console::lastRowInUse(const ScreenCells& shown, int rows) {
  for (int row = rows; row >= 1; --row) {
    for (int column = 1; column <= shown.columns(); ++column) {
      const Cell& cell = shown.at(row, column);
      if (!showsBackgroundOnly(cell) || cell.glyph == 0xFF || (cell.background & 15) != 0)
        return row;
    }
  }
  return 0;
}

void Console::finish(bool waitForTones, Leave leave) {
  if (ended_) throw ProgramEnded{};
  ended_ = true;
  if (waitForTones) {
    while (!tones_.idle()) {
      platform_.sleepUntil(tones_.nextChange().value_or(platform_.now()));
      // The run is ending already, so no pump: only a signal that ends it cuts the tones short.
      if (platform_.takeEvents().terminate) break;
      serviceTones();
    }
  }
  tones_.clear();
  platform_.stopSpeaker();
  const bool mouseWheelWasOn = mouseWheel_;
  if (mouseWheelWasOn) {
    output_ += Renderer::mouseWheelOff;
    mouseWheel_ = false;
  }
  if (fullScreen_ && pictures_) {
    // The last frame in characters, over a screen the pictures were taken from.
    output_ += pictures_->leaveSequence();
    pictures_ = nullptr;
    view_.resize(platform_.terminalSize());
    renderer_.invalidate();
  }
  if (fullScreen_) {
    const ScreenCells& frame = terminalFrame();
    renderer_.render(frame, view_.onTerminal(text_.cursor()), false, output_);
    output_ += leave == Leave::atCursor
                   ? renderer_.leaveSequence(view_.onTerminal(text_.cursor()))
                   : renderer_.leaveBelowSequence(lastRowInUse(frame, frame.rows()));
  }
  // Only now: the last frame is the one the terminal shows, wide art's beside the screen too.
  closeAllStreams();
  if (!output_.empty()) platform_.writeOutput(output_);
  output_.clear();
  platform_.restoreTerminalModes();
  if (mouseWheelWasOn) platform_.setClosingBytes(closingBytes());
  throw ProgramEnded{};
}

}  // namespace meriskad
