#pragma once
// The console services every other part of the program uses: the TextScreen and
// the ConsoleStream drawing into one ScreenCells, the key poll, pauses counted in
// clock ticks, the tone, and the end of a run. After each call that changes the
// screen the terminal shows the result: the renderer's diff goes out in one write.

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Canvas.hpp"
#include "console/CellBox.hpp"
#include "console/ClockTicks.hpp"
#include "console/ConsoleDevice.hpp"
#include "console/FrameComposer.hpp"
#include "console/FramePictures.hpp"
#include "console/KeyDecoder.hpp"
#include "console/KeyString.hpp"
#include "console/Renderer.hpp"
#include "console/ScreenCells.hpp"
#include "console/TerminalProfile.hpp"
#include "console/TerminalView.hpp"
#include "console/TextScreen.hpp"
#include "console/Time.hpp"
#include "console/ToneQueue.hpp"
#include "console/WireColours.hpp"

namespace meriskad {

class Platform;

// Thrown by endProgram once the terminal is restored; the driver turns it into
// exit status 0. Nothing else catches it.
struct ProgramEnded {};

// A console operation used outside its rules (a second open, a write to a closed stream).
struct ConsoleFailure {
  const char* what;
};

class Console {
 public:
  // Colours as `colours` asks of the terminal the platform's profile describes.
  explicit Console(Platform& platform, ColourChoice colours = ColourChoice::automatic);
  // Colours sent as `colours` says. With a palette setting, the terminal's palette is set
  // when the console takes over the screen (and again on resume) and put back on every way
  // out.
  Console(Platform& platform, WireColours colours);
  // The device and the TextScreen point into this console's cells, and the terminal
  // has one owner: a copy or a move would draw into cells it does not own.
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // TextScreen
  void moveCursor(int row, int column);
  void setCursorVisible(bool visible);
  void setColour(std::optional<int> foreground, std::optional<int> background = std::nullopt,
                 std::optional<int> border = std::nullopt);
  void writeText(std::string_view text);
  void newLine();
  void clearScreen();

  // ConsoleStream
  void openConsoleStream();
  void streamWrite(std::string_view bytes);
  void streamWriteLine(std::string_view bytes);
  // A picture's cell at the stream's cursor, as ConsoleDevice::drawCell draws it.
  void streamDrawCell(Cell cell);
  void closeConsoleStream();
  void closeAllStreams();
  // What the colour numbers of the cells stand for on the terminal, from now on.
  // Also to the console device, which numbers the art's own 256-colour and 24-bit colours
  // by it.
  void setColours(const ColourTable& colours);
  [[nodiscard]] const ColourTable& colours() const { return renderer_.colours(); }
  // How the console device reads the stream from now on: iCE colours, the line-end rule.
  void setStreamModes(DeviceModes modes) { device_.setModes(modes); }
  [[nodiscard]] bool streamOpen() const { return streamOpen_; }

  // What the terminal shows of the screen. showCanvasRows puts canvasWindowRows() canvas
  // rows from `top` on over the screen, which stays as it is underneath, and under them the
  // screen's row 25: 24 rows on a terminal of 25, as many as the terminal has above its
  // last row on any other. It shows canvasWindowColumns() columns from `firstColumn`: as
  // many as the terminal has, so a frame may be wider or narrower than the screen.
  // An overlay line covers part of a row the same way, so the art under it is intact when it
  // goes. showScreen shows the screen alone again.
  void showCanvasRows(int top, int firstColumn = 1);
  // How many of the canvas's columns showCanvasRows shows on this terminal: the terminal's
  // width, at most all of them; and how many of its rows.
  [[nodiscard]] int canvasWindowColumns() const;
  [[nodiscard]] int canvasWindowRows() const;
  void showOverlayLine(int row, int column, std::string_view text, int foreground, int background);
  void showScreen();
  // A box over everything else shown, the canvas rows and the overlay line included, at
  // its place on what the terminal is shown (the window over the canvas when that shows);
  // hideBox takes it away and leaves the rest shown as it was.
  void showBox(CellBox box);
  void hideBox();
  // The rows and columns a box may take above the last row of what the terminal is shown:
  // the screen's 24 by 80, or the window over the canvas while that shows.
  [[nodiscard]] Position boxRoom() const;

  // The canvas's rows above the screen are only for looking around a finished picture: a
  // load drops them first, so that a tall picture and two tables never share the memory.
  void dropScrolledOffRows() { canvas_.dropScrolledOff(); }

  // While one lives, changes reach the terminal only at its end, in one frame: for art
  // drawn at once.
  class HeldFrames {
   public:
    explicit HeldFrames(Console& console) : console_(console) { ++console_.framesHeld_; }
    // Unwinding (the run ending, a failure) sends nothing: whoever catches it draws.
    ~HeldFrames() {
      if (--console_.framesHeld_ == 0 && std::uncaught_exceptions() == uncaught_)
        console_.present();
    }
    HeldFrames(const HeldFrames&) = delete;
    HeldFrames& operator=(const HeldFrames&) = delete;

   private:
    Console& console_;
    int uncaught_ = std::uncaught_exceptions();
  };

  // From now on the frames go to the terminal as `pictures` draws them, the whole console
  // whatever the terminal's size in cells, until the run ends: then the pictures are taken
  // away and the last frame is drawn in characters. Changes that come faster than a
  // terminal shows frames wait for the next (at most kPictureInterval), so a fast pace
  // costs no more pictures than the eye sees. `pictures` must outlive the console.
  void showAsPictures(FramePictures& pictures);
  static constexpr Nanoseconds kPictureInterval = std::chrono::milliseconds(16);

  // The mouse wheel: while it is on, the terminal reports its notches, which come in as
  // keys::kWheelUp and kWheelDown among the other keys. While it is off, the terminal's own
  // selection and scrollback work as usual, and reports still on their way are dropped.
  // It goes off on every way out of the run and while the run is suspended.
  void setMouseWheel(bool on);
  [[nodiscard]] bool mouseWheel() const { return mouseWheel_; }
  // While on, the waits for a key also end when the terminal changes size, with
  // keys::kTerminalResized, so that what is shown can be fitted to it again.
  void setResizeKeys(bool on);
  // The resize keys on while one lives, and as they were before once it goes.
  class ResizeKeysOn {
   public:
    explicit ResizeKeysOn(Console& console) : console_(console), were_(console.resizeKeys_) {
      console_.setResizeKeys(true);
    }
    ~ResizeKeysOn() { console_.setResizeKeys(were_); }
    ResizeKeysOn(const ResizeKeysOn&) = delete;
    ResizeKeysOn& operator=(const ResizeKeysOn&) = delete;

   private:
    Console& console_;
    bool were_;
  };
  // For a wait whose keys move a window over the picture: the wheel and the resize keys
  // on while one lives, and as they were before once it goes (a list over the end menu).
  class WindowKeysOn {
   public:
    explicit WindowKeysOn(Console& console)
        : console_(console), wheelWas_(console.mouseWheel_), resizeKeysWere_(console.resizeKeys_) {
      console_.setMouseWheel(true);
      console_.setResizeKeys(true);
    }
    ~WindowKeysOn() {
      console_.setResizeKeys(resizeKeysWere_);
      console_.setMouseWheel(wheelWas_);
    }
    WindowKeysOn(const WindowKeysOn&) = delete;
    WindowKeysOn& operator=(const WindowKeysOn&) = delete;

   private:
    Console& console_;
    bool wheelWas_;
    bool resizeKeysWere_;
  };

  // Keyboard: pollKey never waits. waitForKey blocks on the keyboard with no time
  // limit. A pending Ctrl+C stop is carried out by every poll and every wait, at once:
  // the keys typed with it are dropped.
  [[nodiscard]] KeyString pollKey();
  [[nodiscard]] KeyString waitForKey();
  // Waits for a key until `deadline` without taking it; true when one is waiting.
  bool waitForKeyUntil(TimePoint deadline);

  // Clock and speaker
  void pauseSeconds(Seconds length);
  void playTone(int frequency, Ticks length);
  [[nodiscard]] TimePoint now();
  // Sleeps until `deadline`, repainting on resize and ending the run on SIGTERM meanwhile.
  void sleepUntil(TimePoint deadline);

  // The line editor's echo: one cell at the TextScreen cursor, wrapping like newLine,
  // and one cell left; the console's cursor follows the TextScreen cursor.
  void echoCharacter(std::uint8_t glyph);
  void echoCursorLeft();

  // Does what the signals since the last look asked for (a repaint, the end of the run on
  // SIGTERM) and says whether a Ctrl+C stop is pending: for work that may block, a load.
  [[nodiscard]] bool serviceSignals();

  [[noreturn]] void endProgram();
  // The same, the terminal's cursor left on the row below the picture as a stop leaves it:
  // for a recording of the replay alone, which has no goodbye to end on.
  [[noreturn]] void endProgramBelowPicture();

  // The terminal as found at the start, with what it answered then.
  const TerminalProfile& terminal() const { return terminal_; }
  // Read-only views, for the parts that draw and for tests.
  const ScreenCells& screen() const { return cells_; }
  // What the terminal is made to show: the screen, or what showCanvasRows and
  // showOverlayLine put over it, and beside it the rest of wide art's rows on a terminal
  // with room for them. A terminal smaller than the screen shows a window onto it: see
  // TerminalView.
  const ScreenCells& shownScreen() const {
    return composer_.composes(showsScreenWide()) ? composer_.frame() : cells_;
  }
  // The art's whole picture, the rows that scrolled off the screen included.
  const Canvas& canvas() const { return canvas_; }
  const TerminalView& view() const { return view_; }
  const TextScreen& textScreen() const { return text_; }
  Position streamCursor() const { return device_.cursor(); }
  bool stopPending() const { return stopPending_; }
  // Whether the run was ended by a Ctrl+C stop, which is no failure whatever was under way.
  bool endedByStop() const { return endedByStop_; }

 private:
  Console(Platform& platform, WireColours colours, const TerminalProfile& terminal);
  void serviceEvents();
  enum class Repaint { now, later };
  void pumpEvents(Repaint repaint);
  // After a suspend: the terminal's modes as the run had them, and everything repainted.
  void retakeTerminal();
  // What the signal handlers send when they give the terminal back without us.
  std::string closingBytes() const;
  void carryOutPendingStop();
  void present();
  // A frame held back by kPictureInterval goes out now.
  void catchUpPictures();
  // Art wider than the screen being drawn, on a terminal with room for more than 80 of its
  // columns: the terminal shows the screen and, beside it, the rest of the device's rows.
  bool showsScreenWide() const;
  void readKeyboard();
  bool keyWaiting() const;
  KeyString takeKey();
  void serviceTones();
  void sleepPlatformUntil(TimePoint deadline);
  TimePoint earliestWake(TimePoint deadline) const;
  // Where a run leaves the terminal's cursor: where the program put it (the goodbye
  // lines), or on the row below the picture, so that the shell's prompt after a stop
  // or a signal never lands on the art.
  enum class Leave { atCursor, belowPicture };
  [[noreturn]] void finish(bool waitForTones, Leave leave);
  static int lastRowInUse(const ScreenCells& shown, int rows);
  // What the terminal is to show and where its cursor goes, through the view.
  const ScreenCells& terminalFrame();
  Position focus() const;
  void waitForRoom();

  Platform& platform_;
  TerminalProfile terminal_;
  ScreenCells cells_;
  Canvas canvas_;
  ConsoleDevice device_;
  TextScreen text_;
  Renderer renderer_;
  FramePictures* pictures_ = nullptr;
  // A change not yet on the terminal, and when the last picture went.
  bool picturesBehind_ = false;
  TimePoint picturesSentAt_{};
  TerminalView view_;
  bool waitingForRoom_ = false;
  KeyDecoder keys_;
  ToneQueue tones_;
  TickClock ticks_;
  std::string output_;
  bool streamOpen_ = false;
  bool stopPending_ = false;
  // Until the first clearScreen the program writes plain lines at the shell's
  // cursor; after it, the terminal shows the 80x25 model from its top-left.
  bool fullScreen_ = false;
  bool ended_ = false;
  bool endedByStop_ = false;
  bool mouseWheel_ = false;
  bool resizeKeys_ = false;
  // A resize not yet told as a key: see setResizeKeys.
  bool resizeToTell_ = false;
  int framesHeld_ = 0;
  // What is shown over the screen, when anything is: see showCanvasRows.
  FrameComposer composer_;
};

}  // namespace meriskad
